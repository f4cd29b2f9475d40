#!/bin/sh
# Builds the optimised benchmark build and runs every benchmark one after the other, each windowed
# one under its own virtual X server, printing the figures as Markdown (see docs/PERFORMANCE.md).
#   bench/run_all.sh [BUILD_DIR]        (default: build/bench)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$here")
build=${1:-$src/build/bench}

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DHORSECARE_BENCH=ON >/dev/null
cmake --build "$build" --target horsecare asset_pack bench_scenes bench_tour bench_sprites bench_pictures \
      bench_startup bench_startup_floor first_frame_probe bench_idle bench_pack_check >/dev/null
# The two programs the idle benchmark measures next to the game (needs root once).
if [ "$(id -u)" = 0 ]; then "$here/setup-peers.sh" >/dev/null; fi

export SDL_AUDIODRIVER=dummy
b=$build/bench
windowed() { xvfb-run -a -s "-screen 0 1280x800x24" "$@"; }

echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs, $(uptime | sed 's/.*load/load/')"
echo; echo "## Start-up"; echo
windowed "$b/bench_startup" --game "$build/horsecare" --probe "$b/first_frame_probe.so" \
         --floor "$b/bench_startup_floor" --runs 9
echo; echo "## Pictures (CPU steps)"; echo
"$b/bench_pictures" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null
echo; echo "## The pack check at start"; echo
"$b/bench_pack_check" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null
echo; windowed "$b/bench_scenes"
echo; echo "## Tour through every scene"; echo
windowed "$b/bench_tour"
echo; echo "## Sprite stress"; echo
windowed "$b/bench_sprites" 2>/dev/null
echo; echo "## Idle CPU"; echo
windowed "$b/bench_idle"
echo; echo "## Headless speed"; echo
python3 "$here/headless_speed.py" --game "$build/horsecare"
echo; echo "# done, $(uptime | sed 's/.*load/load/')"
