#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
./tools/setup.sh build run
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/release/horsecare "$@"
