#!/usr/bin/env bash
# Usage: tools/repeat-tests.sh [-j JOBS] RUNS [CTEST-ARGS...]
# Builds the sanitizer build like tools/test.sh, then runs the whole suite RUNS times in a row
# and reports every test that was red in any run, with how often. Exit status 0 only when all
# runs were green. Extra arguments go to ctest (e.g. -R Loop to repeat only some tests); to
# try a two-core machine, run it under taskset: taskset -c 0,1 tools/repeat-tests.sh -j 2 10.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
jobs="$(nproc)"
if [ "${1:-}" = "-j" ]; then
  jobs="${2:?-j needs a number}"
  shift 2
fi
runs="${1:-}"
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [-j JOBS] RUNS [CTEST-ARGS...]" >&2
  exit 2
fi
shift
./tools/setup.sh build run test
cmake --preset test >/dev/null
cmake --build --preset test
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
x=()
[ -n "${DISPLAY:-}" ] || x=(xvfb-run -a -s "-screen 0 1280x800x24")

logs="build/test/repeat-tests"
rm -rf "$logs"
mkdir -p "$logs"
failed="build/test/Testing/Temporary/LastTestsFailed.log"
red_runs=0
for ((run = 1; run <= runs; ++run)); do
  rm -f "$failed"
  status=0
  "${x[@]}" ctest --preset test -j "$jobs" "$@" >"$logs/run$run.log" 2>&1 || status=$?
  summary="$(grep -E 'tests passed|No tests were found' "$logs/run$run.log" | tail -1 || true)"
  if [ "$status" -ne 0 ]; then
    red_runs=$((red_runs + 1))
    # ctest lists the failed tests as "NUMBER:NAME"; a run that broke before any test has none.
    if [ -s "$failed" ]; then
      cut -d: -f2- "$failed" >>"$logs/red.txt"
    else
      echo "(the run itself, see $logs/run$run.log)" >>"$logs/red.txt"
    fi
  fi
  echo "run $run/$runs: ${summary:-ctest ended with $status}"
done

if [ "$red_runs" -eq 0 ]; then
  echo "all $runs runs green"
  exit 0
fi
echo "$red_runs of $runs runs had red tests; red at least once (times, test):"
sort "$logs/red.txt" | uniq -c | sort -rn
echo "logs: $logs/run*.log"
exit 1
