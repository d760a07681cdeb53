#!/usr/bin/env bash
# Builds the whole program and its tests with sanitizers and runs every suite under them.
#   tests/sanitizers/run_sanitized.sh address,undefined   -> build-asan/
#   tests/sanitizers/run_sanitized.sh thread              -> build-tsan/
#   extra arguments go to ctest, e.g. -R SessionPeerTest
# The test environment (ASAN_OPTIONS, LSAN_OPTIONS, UBSAN_OPTIONS with halt_on_error, or the
# ThreadSanitizer preload and suppressions of this folder) is set by tests/CMakeLists.txt for
# every test of such a build, so a report fails the test that raised it.
# ZVK_BUILD_DIR and ZVK_JOBS (3) override the folder and the parallelism.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
kind=${1:-address,undefined}
shift || true
case $kind in
  thread) dir=build-tsan ;;
  address | undefined | address,undefined | undefined,address) dir=build-asan ;;
  *) echo "usage: $0 address,undefined|thread [ctest arguments]" >&2; exit 2 ;;
esac
build=${ZVK_BUILD_DIR:-$root/$dir}
jobs=${ZVK_JOBS:-3}
ZVK_BUILD_DIR=$build ZVK_JOBS=$jobs "$root/scripts/build" -DZVK_SANITIZE="$kind"
cd "$build"
ctest -j "$jobs" --output-on-failure "$@"
