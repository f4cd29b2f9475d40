#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer build and runs every test; then builds the fuzz
# targets with clang (a second, small build) and replays each one's corpus for a few seconds.
# Without a display it runs the tests under a virtual X server that it starts and stops itself.
# Last, the web version in a headless browser (tools/test-web.sh).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
./tools/setup.sh build run test
cmake --preset test >/dev/null
cmake --build --preset test
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
jobs="$(nproc)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x800x24" ctest --preset test -j "$jobs"
else
  ctest --preset test -j "$jobs"
fi
ctest --preset fuzz -j "$jobs"
./tools/test-web.sh
