#!/usr/bin/env bash
# Builds the web version and runs the browser test (tests/web/browser_test.mjs) in headless
# chromium. Needs the desktop test build (build/test/horsecare, made by tools/test.sh) to compare
# traces and pictures with. Installs what is missing, as tools/setup.sh does.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
./tools/setup.sh web
command -v npm >/dev/null || ./tools/setup.sh web-npm
export NODE_PATH=/usr/share/nodejs
desktop="$PWD/build/test/horsecare"
if [ ! -x "$desktop" ]; then
  echo "test-web: no desktop test build; run tools/test.sh (or cmake --build --preset test) first" >&2
  exit 1
fi
# The pack is the desktop build's: its cache gives the web build the same files in seconds.
cmake --preset web -DHORSECARE_PACK_CACHE="$PWD/build/test/pack-cache" >/dev/null
cmake --build --preset web
# playwright-core as locked in tests/web/package-lock.json (npm's cache keeps it for later runs).
(cd tests/web && { [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error; })
work="$(mktemp -d "${TMPDIR:-/tmp}/horsecare-web-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
run=(node tests/web/browser_test.mjs --site build/web/site --desktop "$desktop" --work "$work" "$@")
# The desktop's pictures come from a real window.
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x800x24" "${run[@]}"
else
  "${run[@]}"
fi
# The hand after the page's play button was touched (its own small browser run).
node tests/web/pointer_test.mjs --site build/web/site --work "$work"
