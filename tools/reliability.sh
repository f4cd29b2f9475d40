#!/usr/bin/env bash
# The long runs of the reliability tests (CI runs short ones). See docs/RELIABILITY.md.
#   tools/reliability.sh fuzz [SECONDS]            every fuzz target SECONDS long (default 3600)
#   tools/reliability.sh random [ACTIONS] [SEEDS]  random play (default 20000 actions, 6 new seeds)
#   tools/reliability.sh hostile [ACTIONS] [SEEDS] hostile packs (default 2000 actions, 10 new seeds)
#   tools/reliability.sh kills [N]                 the settings crash test with N kills (default 1000)
# Seeds are printed; a failing random-play seed leaves its replay script in build/test/random-play/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
what="${1:-}"
shift || true
new_seeds() { local s=""; for _ in $(seq "$1"); do s="$s,$(( (RANDOM << 15) | RANDOM ))"; done; echo "${s#,}"; }
test_build() {
  cmake --preset test >/dev/null
  cmake --build --preset test
}
# play TEST VARIABLE ACTIONS SEEDS: one of the game tests that play at random, long.
play() {
  test_build
  echo "$1: $3 actions, seeds $4"
  env "HORSECARE_$2_ACTIONS=$3" "HORSECARE_$2_SEEDS=$4" \
    build/test/tests/game_tests --gtest_filter="$1.*" 2>&1 | grep -v '^\[\(debug\|warning\|info\|error\)\]'
}
case "$what" in
  fuzz)
    seconds="${1:-3600}"
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz
    for t in particles layout settings script png; do
      work="build/fuzz/long/$t"
      mkdir -p "$work/corpus"
      echo "fuzz $t: $seconds s, new inputs in $work/corpus, crashes in $work/"
      "build/fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/" "$work/corpus" "tests/fuzz/corpus/$t" 2>&1 | grep -E "^stat::number_of_executed_units|ERROR|SUMMARY" || true
    done
    ;;
  random) play RandomPlay RANDOM "${1:-20000}" "${2:-$(new_seeds 6)}" ;;
  hostile) play HostilePack HOSTILE "${1:-2000}" "${2:-$(new_seeds 10)}" ;;
  kills)
    test_build
    HORSECARE_SETTINGS_KILLS="${1:-1000}" build/test/tests/platform_tests --gtest_filter='FileSettings.KilledWriter*'
    ;;
  *)
    sed -n '2,7p' "$0" >&2
    exit 2
    ;;
esac
