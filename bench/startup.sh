#!/usr/bin/env bash
# Start-up of the real program against an empty Qt frame of the same size, under Xvfb:
# the time from launch until the main window is mapped (xdotool), and the peak resident
# memory then. Several runs of each, interleaved, in one X server; reports the means and
# the program's ratio to the frame. Then the start with a full-size configuration on the
# command line (a copy of the ZVK-80/160 template, opened over that template) against the
# start without one, until the title names the system: the extra time beside the load of
# the same file alone (BM_LoadNamedFile of zvk_bench_files), to keep within 3 times that load.
# Usage: bench/startup.sh [runs] (default 5).
# Needs a build (ZVK_BUILD_DIR, default build/) and xvfb-run and xdotool (scripts/setup).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZVK_BUILD_DIR:-$root/build}
runs=${1:-5}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
program="$build/zvk-sysadmin"
frame="$build/bench/zvk_empty_frame"
for f in "$program" "$frame"; do
  [ -x "$f" ] || { echo "missing $f: build first" >&2; exit 1; }
done
command -v xdotool >/dev/null || { echo "xdotool missing: scripts/setup" >&2; exit 1; }

home=$(mktemp -d)
install_dir=${ZVK_INSTALL_DIR:-$build/install}
trap 'rm -rf "$home"' EXIT
export HOME="$home"
export ZVK_INSTALL_DIR="$install_dir"
export QT_QPA_PLATFORM=xcb

# One launch: prints "milliseconds peak-kB".
measure() {
  local title=$1
  shift
  local start end pid hwm
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  pid=$!
  # xdotool's own --sync waits half a second between looks; a finer loop of single looks
  # keeps that out of the figures.
  local deadline=$((start + 60000000000))
  until xdotool search --onlyvisible --name "^${title}" >/dev/null 2>&1; do
    if [ "$(date +%s%N)" -gt "$deadline" ] || ! kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      echo "window '$title' did not appear" >&2
      return 1
    fi
    sleep 0.01
  done
  end=$(date +%s%N)
  hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$(((end - start) / 1000000)) $hwm"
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
plain_ms=0 file_ms=0
for i in $(seq 1 "$runs"); do
  read -r ms _ < <(measure "ZVK System Administrator 3" "$program")
  read -r fms _ < <(measure "ZVK System Administrator 3 - Bench Site" "$program" "$config")
  plain_ms=$((plain_ms + ms)) file_ms=$((file_ms + fms))
  echo "run $i: without a file ${ms} ms; with the file ${fms} ms"
done
load_ms=$(ZVK_BENCH_LOAD_FILE="$config" ZVK_BENCH_LOAD_TEMPLATE="$template" "$bench" \
  --benchmark_filter='^BM_LoadNamedFile' --benchmark_format=json 2>/dev/null |
  awk -F': ' '/"load_ms"/ {gsub(/,/, "", $2); print $2}')
awk -v p="$plain_ms" -v f="$file_ms" -v n="$runs" -v l="${load_ms:-0}" -v la="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN {
  extra = (f - p) / n
  printf "mean over %d runs: without a file %.0f ms, with the file %.0f ms, extra %.0f ms; load alone %.2f ms (load average %s)\n", n, p/n, f/n, extra, l, la
  if (l > 0) printf "extra over load: %.2f (target: at most 3)\n", extra / l
}'
