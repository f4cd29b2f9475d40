#!/usr/bin/env bash
# Builds the Debian package into build/package/ and checks it with lintian (errors fail,
# warnings are shown). Installs the packages it needs first, as tools/setup.sh does.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
./tools/setup.sh build run package
cmake --preset package >/dev/null
# The package carries exactly this commit's pack: no file left from an earlier build.
rm -rf build/package/pack build/package/pack.stamp
cmake --build --preset package
cd build/package
rm -f horsecare_*.deb
cpack -G DEB >/dev/null
deb="$(ls horsecare_*.deb)"
echo "package: build/package/$deb"
lintian --fail-on error --tag-display-limit 0 "$deb"
