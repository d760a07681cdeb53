#!/usr/bin/env bash
# Start-up of the real program against an empty Qt frame of the same size, under Xvfb:
# the time from launch until the main window is mapped (told by the X server), and the peak resident
# memory then. Several runs of each, interleaved, in one X server; reports the means and
# the program's ratio to the frame. Then the start with a full-size configuration on the
# command line (a copy of the ZVK-80/160 template, opened over that template) against the
# start without one, until the title names the system: the extra time beside the load of
# the same file alone (BM_LoadNamedFile of zvk_bench_files), to keep within 2.5 times that load
# (the goal line; the script fails when it is missed), with a session bus and without one;
# medians, and where the start with the file spends its time once the window is built (the
# program's own moments, ZVK_STARTUP_TRACE), with the processor time of the two starts
# beside their wall-clock times, and the processor time and page faults of its steps (the
# template's tree, the file's parse and walk, the open). ZVK_BASELINE_PROGRAM=<other builds of
# zvk-sysadmin, separated by colons> runs those interleaved with this one and reports their
# extra times too.
# Usage: bench/startup.sh [runs] (default 5); each launch waits ZVK_STARTUP_PAUSE seconds (3) first.
# Needs a build (ZVK_BUILD_DIR, default build/) and xvfb-run (scripts/setup); zvk_window_watch, or else xdotool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZVK_BUILD_DIR:-$root/build}
runs=${1:-5}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
# Both ways a user's desktop may be: with a session bus and without one, each measured
# whole in its own pass (in the one X server) and each held to the goal line; the script
# fails when either pass misses it. ZVK_STARTUP_NO_BUS=1 measures the start without a bus
# alone, ZVK_STARTUP_NO_BUS=0 the start with one alone.
if [ -z "${ZVK_STARTUP_PASS:-}" ] && [ -z "${ZVK_STARTUP_NO_BUS:-}" ]; then
  status=0
  echo "==== pass 1: with a session bus"
  ZVK_STARTUP_PASS=bus ZVK_STARTUP_NO_BUS=0 "$0" "$@" || status=1
  echo "==== pass 2: without a session bus"
  env -u DBUS_SESSION_BUS_ADDRESS ZVK_STARTUP_PASS=none ZVK_STARTUP_NO_BUS=1 "$0" "$@" || status=1
  [ "$status" = 0 ] && echo "both passes within the goal" || echo "a pass missed the goal" >&2
  exit "$status"
fi
if [ "${ZVK_STARTUP_NO_BUS:-0}" = 1 ]; then unset DBUS_SESSION_BUS_ADDRESS; fi
# A desktop session has a session bus, which the toolkit's accessibility bridge joins as the
# event loop starts. Without one, the D-Bus library forks the program to try and launch a
# bus for the display; that fork write-protects every page the program has touched by then,
# and each thread pays a fault for each such page it writes again. (Where no launcher is
# installed, as on this bare X server, the program names the bus disabled before the
# toolkit starts, and no fork is made.) The launches run on a bus of their own
# (dbus-run-session, from Debian's dbus-daemon), unless ZVK_STARTUP_NO_BUS=1 asks to measure
# them without one.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ "${ZVK_STARTUP_NO_BUS:-0}" != 1 ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- "$0" "$@"
fi
program="$build/zvk-sysadmin"
frame="$build/bench/zvk_empty_frame"
for f in "$program" "$frame"; do
  [ -x "$f" ] || { echo "missing $f: build first" >&2; exit 1; }
done
home=$(mktemp -d)
install_dir=${ZVK_INSTALL_DIR:-$build/install}
trap 'rm -rf "$home"' EXIT
export HOME="$home"
export ZVK_INSTALL_DIR="$install_dir"
export QT_QPA_PLATFORM=xcb

# The stopwatch: zvk_window_watch hears from the X server when the window is mapped and
# named, so nothing polls on the cores the program runs on. Without it (or with
# ZVK_STARTUP_POLL=1, to compare) a loop of xdotool looks stands in, which starts a new X
# client every 10 ms beside the program.
watch="$build/bench/zvk_window_watch"
if [ "${ZVK_STARTUP_POLL:-0}" = 1 ] || [ ! -x "$watch" ]; then
  watch=""
  command -v xdotool >/dev/null || { echo "xdotool missing: scripts/setup" >&2; exit 1; }
fi
echo "stopwatch: ${watch:-a loop of xdotool looks every 10 ms}"
echo "session bus: ${DBUS_SESSION_BUS_ADDRESS:-none}"

# One launch: prints "milliseconds peak-kB". A launch whose program could not reach the
# display (a busy machine's X server now and then refuses a connection) is made again, up
# to three times; any other launch that shows no window ends the run.
measure() {
  local title=$1
  shift
  local start end pid hwm attempt wpid
  for attempt in 1 2 3; do
    # Memory that the last launch gave back is still in the machine's hands for a second or
    # two and costs a fraction to use again; after that it is fresh to the machine, as it is
    # for a user's start. Each launch waits until then (ZVK_STARTUP_PAUSE seconds), so that
    # no launch finds what the one before left warm.
    sleep "${ZVK_STARTUP_PAUSE:-3}"
    if [ -n "$watch" ]; then
      # Listening before the launch: its first line says so, the second is the moment.
      rm -f "$home/watch"
      mkfifo "$home/watch"
      "$watch" "$title" 60 >"$home/watch" &
      wpid=$!
      exec 9<"$home/watch"
      read -r _ <&9 || { echo "the stopwatch did not start" >&2; return 1; }
    fi
    start=$(date +%s%N)
    echo "$start" >"$home/launched"
    "$@" >/dev/null 2>"$home/stderr" &
    pid=$!
    local seen=0
    if [ -n "$watch" ]; then
      if read -r end <&9 && [ -n "$end" ]; then seen=1; fi
      exec 9<&-
      wait "$wpid" 2>/dev/null || true
    else
      # xdotool's own --sync waits half a second between looks; a finer loop of single looks
      # keeps that out of the figures.
      local deadline=$((start + 60000000000))
      until xdotool search --onlyvisible --name "^${title}" >/dev/null 2>&1; do
        if [ "$(date +%s%N)" -gt "$deadline" ] || ! kill -0 "$pid" 2>/dev/null; then break; fi
        sleep 0.01
      done
      if xdotool search --onlyvisible --name "^${title}" >/dev/null 2>&1; then
        seen=1
        end=$(date +%s%N)
      fi
    fi
    if [ "$seen" = 0 ]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      if [ "$attempt" -lt 3 ] && grep -q "could not connect to display" "$home/stderr"; then
        echo "launch $attempt of '$title' could not reach the display; again" >&2
        # Its moments are not the next launch's.
        if [ -n "${ZVK_STARTUP_TRACE:-}" ]; then rm -f "$ZVK_STARTUP_TRACE"; fi
        continue
      fi
      echo "window '$title' did not appear" >&2
      return 1
    fi
    hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$(((end - start) / 1000000)) $hwm"
    return 0
  done
}

prog_ms=0 prog_kb=0 frame_ms=0 frame_kb=0
for i in $(seq 1 "$runs"); do
  read -r ms kb < <(measure "ZVK System Administrator 3" "$program")
  prog_ms=$((prog_ms + ms)) prog_kb=$((prog_kb + kb))
  read -r fms fkb < <(measure "Empty Frame 950x723" "$frame")
  frame_ms=$((frame_ms + fms)) frame_kb=$((frame_kb + fkb))
  echo "run $i: program ${ms} ms ${kb} kB; empty frame ${fms} ms ${fkb} kB"
done
awk -v pm="$prog_ms" -v pk="$prog_kb" -v fm="$frame_ms" -v fk="$frame_kb" -v n="$runs" 'BEGIN {
  printf "mean over %d runs: program %.0f ms, %.0f kB peak; empty frame %.0f ms, %.0f kB peak\n", n, pm/n, pk/n, fm/n, fk/n
  printf "ratio program/frame: time %.2f, peak memory %.2f (target: at most 2)\n", pm/fm, pk/fk
}'

# ---- start with a configuration on the command line
template="$install_dir/ZVKDefaultTemplate.zvt"
bench="$build/bench/zvk_bench_files"
if [ ! -f "$template" ] || [ ! -x "$bench" ]; then
  echo "no $template or $bench: the start with a file is not measured" >&2
  exit 0
fi
config="$home/full.zvk"
# The template with a system name ("Bench Site"), which the title shows once the file is open.
sed '0,/<Prog-data name="01" length="12">0\{36\}<\/Prog-data>/s//<Prog-data name="01" length="12">42656e636820536974650000000000000000<\/Prog-data>/' \
  "$template" >"$config"

# Each launch writes its moments (ZVK_STARTUP_TRACE: wall-clock ns, thread, thread CPU ms,
# minor page faults, what) to a file; `moments` prints them as milliseconds from the launch.
trace="$home/trace"
moments() {
  awk -v s="$1" '{ printf "%.1f %s %s", ($1 - s) / 1e6, $3, $4; for (i = 5; i <= NF; i++) printf " %s", $i; printf "\n" }' "$trace"
}
# The time from the launch to a moment (the first line whose text is the given one).
at() { awk -v w="$2" '{ t = $4; for (i = 5; i <= NF; i++) t = t " " $i } t == w { print $1; exit }' <<<"$1"; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# ZVK_BASELINE_PROGRAM names another build of the program to weigh against this one, run
# interleaved with it under the same conditions.
programs=("$program")
if [ -n "${ZVK_BASELINE_PROGRAM:-}" ]; then
  IFS=: read -r -a others <<<"$ZVK_BASELINE_PROGRAM"
  programs+=("${others[@]}")
fi
# Each build keeps the tree it reads from a template in the user's folder, under the
# template's own path, and a copy kept by another build is not taken but written anew: each
# other build therefore reads its templates from a copy of the install folder of its own,
# so that no build's start finds its kept tree overwritten by the one before.
declare -A installs
n=0
for p in "${programs[@]}"; do
  if [ "$p" = "$program" ]; then installs[$p]=$install_dir; continue; fi
  n=$((n + 1))
  installs[$p]="$home/install-$n"
  cp -a "$install_dir" "${installs[$p]}"
done
declare -A extras withouts withs cpu_withouts cpu_withs faults_withouts faults_withs
# The processor time of all the program's threads when its start-up was done (the trace's
# "process at start-up done"): far steadier on a shared machine than the wall clock, and
# the figure to weigh two builds by.
# Its page faults then, the steadiest figure of all: each a trap into the kernel, most for a
# fresh page.
process_mark() {
  if [ -f "$trace" ]; then awk -v c="$1" '$2 == "all" && $5 == "process" && $6 == "at" { print $c; exit }' "$trace"; fi
}
loads=""
breakdown="$home/breakdown"
: >"$breakdown"
# The same start's processor time and page faults, step by step: the read-ahead thread's
# template tree, file parse and walk, and the open on the window's thread. Steadier than
# the wall clock, and they say which part of the extra is fresh memory. Each moment is its
# first line, as for the steps above.
phases="$home/phases"
: >"$phases"
# A user's folder keeps the template's tree from the first start that reads the template
# (see TemplateSnapshot); every later start takes that kept tree. The first start of each
# build in this fresh folder therefore reads the template itself and writes its tree: it is
# shown on its own line, not counted among the runs, which measure the start a user makes
# every day after.
for p in "${programs[@]}"; do
  read -r ms _ < <(measure "ZVK System Administrator 3 - Bench Site" env ZVK_INSTALL_DIR="${installs[$p]}" "$p" "$config")
  echo "first start with the file in a new user folder ($p), writing the kept template tree: ${ms} ms (not counted)"
done
for i in $(seq 1 "$runs"); do
  for p in "${programs[@]}"; do
    rm -f "$trace"
    read -r ms _ < <(ZVK_STARTUP_TRACE="$trace" measure "ZVK System Administrator 3" env ZVK_INSTALL_DIR="${installs[$p]}" "$p")
    cpu_without=$(process_mark 3)
    faults_without=$(process_mark 4)
    rm -f "$trace"
    read -r fms _ < <(ZVK_STARTUP_TRACE="$trace" measure "ZVK System Administrator 3 - Bench Site" env ZVK_INSTALL_DIR="${installs[$p]}" "$p" "$config")
    cpu_with=$(process_mark 3)
    faults_with=$(process_mark 4)
    extras[$p]+="$((fms - ms)) "
    withouts[$p]+="$ms "
    withs[$p]+="$fms "
    if [ -n "$cpu_without" ] && [ -n "$cpu_with" ]; then
      cpu_withouts[$p]+="$cpu_without "
      cpu_withs[$p]+="$cpu_with "
      faults_withouts[$p]+="$faults_without "
      faults_withs[$p]+="$faults_with "
    fi
    echo "run $i ($p): without a file ${ms} ms; with the file ${fms} ms; extra $((fms - ms)) ms"
    if [ "$p" = "$program" ] && [ -f "$trace" ]; then
      m=$(moments "$(cat "$home/launched")")
      # Window built; the open's wait for the read-ahead; then each step of the open on
      # the user-interface thread (ms of wall clock, from the moment before it).
      w=$(at "$m" "window built"); h=$(at "$m" "open: read-ahead in hand"); t=$(at "$m" "open: template in the tree")
      l=$(at "$m" "open: file loaded"); f=$(at "$m" "open: first page shown"); d=$(at "$m" "start-up done")
      # The state update: the listeners of the state machine, then the pause its caller makes
      # after every change of state (ZVKCommPause, 5 ms by default).
      u=$(at "$m" "open: state updated")
      pe=$(at "$m" "file parse ends"); te=$(at "$m" "template tree ends")
      awk -v w="$w" -v h="$h" -v t="$t" -v l="$l" -v u="$u" -v f="$f" -v d="$d" -v pe="$pe" -v te="$te" 'BEGIN {
        printf "  window built at %.0f ms; file parsed at %.0f, template tree at %.0f; the open waited %.0f, template %.0f, load %.0f, state update %.0f, first page %.0f, rest %.0f\n", w, pe, te, h - w, t - h, l - t, u - l, f - u, d - f
        printf "%f %f %f %f %f %f %f\n", h - w, t - h, l - t, u - l, f - u, d - f, d - w > "/dev/stderr"
      }' 2>>"$breakdown"
      awk '{ t = $5; for (i = 6; i <= NF; i++) t = t " " $i; if (!(t in cpu)) { cpu[t] = $3; pf[t] = $4 } }
        END {
          n = split("template tree begins|template tree ends|file parse begins|file parse ends|file loaded ahead|open begins|start-up done", need, "|")
          for (i = 1; i <= n; i++) if (!(need[i] in cpu)) exit
          printf "%f %d %f %d %f %d %f %d\n",
            cpu["template tree ends"] - cpu["template tree begins"], pf["template tree ends"] - pf["template tree begins"],
            cpu["file parse ends"] - cpu["file parse begins"], pf["file parse ends"] - pf["file parse begins"],
            cpu["file loaded ahead"] - cpu["file parse ends"], pf["file loaded ahead"] - pf["file parse ends"],
            cpu["start-up done"] - cpu["open begins"], pf["start-up done"] - pf["open begins"]
        }' "$trace" >>"$phases"
    fi
  done
  # The load alone, once a round: a process here runs now and then markedly faster or slower
  # than the one before it, so one measure of it would make a ratio of chance.
  alone=$(ZVK_BENCH_LOAD_FILE="$config" ZVK_BENCH_LOAD_TEMPLATE="$template" "$bench" \
    --benchmark_filter='^BM_LoadNamedFile' --benchmark_format=json 2>/dev/null |
    awk -F': ' '/"load_ms"/ {gsub(/,/, "", $2); print $2}')
  loads+="$alone "
  echo "run $i: load alone $alone ms"
done
load_ms=$(tr ' ' '\n' <<<"$loads" | grep -v '^$' | median)
# The machine here runs a process now at one speed, now at a markedly other, and may change
# within a pass: each round's extra beside the same round's load alone, and their median,
# shows whether a pass's ratio of medians paired a fast load with slow starts.
round_ratios() {
  paste -d' ' <(tr ' ' '\n' <<<"$1" | grep -v '^$') <(tr ' ' '\n' <<<"$loads" | grep -v '^$') |
    awk '$2 > 0 { printf "%.2f\n", $1 / $2 }'
}
missed=0
la=$(cut -d' ' -f1 /proc/loadavg)
for p in "${programs[@]}"; do
  extra=$(tr ' ' '\n' <<<"${extras[$p]}" | grep -v '^$' | median)
  # Each start varies on its own far more than two starts in a row drift together, so the
  # difference of the two medians is the steadier figure.
  without=$(tr ' ' '\n' <<<"${withouts[$p]}" | grep -v '^$' | median)
  with=$(tr ' ' '\n' <<<"${withs[$p]}" | grep -v '^$' | median)
  cpu_wo=""; cpu_wi=""; faults_wo=""; faults_wi=""
  if [ -n "${cpu_withs[$p]:-}" ]; then
    cpu_wo=$(tr ' ' '\n' <<<"${cpu_withouts[$p]}" | grep -v '^$' | median)
    cpu_wi=$(tr ' ' '\n' <<<"${cpu_withs[$p]}" | grep -v '^$' | median)
    faults_wo=$(tr ' ' '\n' <<<"${faults_withouts[$p]}" | grep -v '^$' | median)
    faults_wi=$(tr ' ' '\n' <<<"${faults_withs[$p]}" | grep -v '^$' | median)
  fi
  rounds=$(round_ratios "${extras[$p]}" | paste -sd' ')
  rounds_median=$(round_ratios "${extras[$p]}" | median)
  echo "$p: each round's extra over that round's load alone: $rounds; their median $rounds_median"
  awk -v e="$extra" -v wo="$without" -v wi="$with" -v l="${load_ms:-0}" -v n="$runs" -v la="$la" -v name="$p" \
    -v first="$program" -v goal=2.5 -v cw="$cpu_wi" -v cwo="$cpu_wo" -v fw="$faults_wi" -v fwo="$faults_wo" -v bus="${DBUS_SESSION_BUS_ADDRESS:+with a session bus}" 'BEGIN {
    if (bus == "") bus = "without a session bus"
    printf "%s: median extra over %d runs %.0f ms; median load alone %.2f ms (load average %s)", name, n, e, l, la
    if (l > 0) printf "; extra over load %.2f (goal: at most %.1f)", e / l, goal
    printf "\n  medians: without a file %.0f ms, with it %.0f ms; their difference %.0f ms", wo, wi, wi - wo
    if (l > 0) printf ", over load %.2f", (wi - wo) / l
    printf "\n"
    if (cw != "" && cwo != "") printf "  processor time at start-up done (all threads, medians): without a file %.1f ms, with it %.1f ms; their difference %.1f ms%s\n", cwo, cw, cw - cwo, (l > 0 ? sprintf(", over load %.2f", (cw - cwo) / l) : "")
    if (fw != "" && fwo != "") printf "  page faults then: without a file %d, with it %d; their difference %d\n", fwo, fw, fw - fwo
    if (name == first && (l <= 0 || e / l > goal)) {
      printf "GOAL MISSED (%s): the extra time is over %.1f times the load\n", bus, goal
      exit 1
    }
    if (name == first) printf "goal met (%s)\n", bus
  }' || missed=1
done
if [ -s "$breakdown" ]; then
  for col in 1 2 3 4 5 6 7; do awk -v c="$col" '{ print $c }' "$breakdown" | median; done | paste -sd' ' |
    awk '{ printf "median after the window was built: waiting for the read-ahead %.0f ms, template %.0f, load %.0f, state update %.0f, first page %.0f, rest %.0f; in all %.0f ms\n", $1, $2, $3, $4, $5, $6, $7 }'
fi
if [ -s "$phases" ]; then
  for col in 1 2 3 4 5 6 7 8; do awk -v c="$col" '{ print $c }' "$phases" | median; done | paste -sd' ' |
    awk '{ printf "median processor time (page faults) of the start with the file: the read-ahead'"'"'s template tree %.1f ms (%d), file parse %.1f ms (%d), walk over the tree %.1f ms (%d); the open on the window'"'"'s thread %.1f ms (%d)\n", $1, $2, $3, $4, $5, $6, $7, $8 }'
fi
exit "$missed"
