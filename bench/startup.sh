#!/usr/bin/env bash
# Start-up of the real program against an empty Qt frame of the same size, under Xvfb:
# the time from launch until the main window is mapped (xdotool), and the peak resident
# memory then. Several runs of each, interleaved, in one X server; reports the means and
# the program's ratio to the frame. Usage: bench/startup.sh [runs] (default 5).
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
trap 'rm -rf "$home"' EXIT
export HOME="$home"
export ZVK_INSTALL_DIR="${ZVK_INSTALL_DIR:-$root/resources/install}"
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
