#!/bin/sh
# Installs the two programs bench_idle measures next to the game (Debian packages). They are
# only the benchmark's yardsticks, not something the game needs. Run as root.
set -eu
missing=""
command -v tuxpaint >/dev/null 2>&1 || [ -x /usr/games/tuxpaint ] || missing="$missing tuxpaint"
command -v gcompris-qt >/dev/null 2>&1 || [ -x /usr/games/gcompris-qt ] || missing="$missing gcompris-qt"
[ -z "$missing" ] && exit 0
apt-get install -y --no-install-recommends $missing
