#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with clang (address and undefined-behaviour
# sanitizers, leak checks on) and runs each for a bounded time, starting from its seed
# corpus. Exits non-zero when a harness finds a crash, leak, hang or sanitizer report.
#
#   tests/fuzz/run_fuzz.sh [harness-name ...]
#   ZVK_FUZZ_TIME=60 (seconds per harness)  ZVK_BUILD_DIR=build-fuzz
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZVK_BUILD_DIR:-$root/build-fuzz}
seconds=${ZVK_FUZZ_TIME:-60}
jobs=${ZVK_JOBS:-$(nproc 2>/dev/null || echo 2)}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZVK_FUZZ=ON -DZVK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target zvk_fuzz

if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for src in "$root"/tests/fuzz/*Fuzz.cpp; do names+=("$(basename "$src" .cpp)"); done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:suppressions=$root/tests/sanitizers/asan.supp}
# Reports inside other libraries' own frames (each with its reason) are those of the test suites.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
status=0
for name in "${names[@]}"; do
  work="$build/fuzz-corpus/$name"
  artifacts="$build/fuzz-artifacts/$name/"
  mkdir -p "$work" "$artifacts"
  seeds="$root/tests/fuzz/corpus/$name"
  echo "== $name: ${seconds}s"
  if ! "$build/tests/fuzz/zvk_fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -max_len=8192 -print_final_stats=1 -artifact_prefix="$artifacts" \
       "$work" $( [ -d "$seeds" ] && echo "$seeds" ); then
    echo "== $name FAILED (artifacts in $artifacts)"
    status=1
  fi
done
exit $status
