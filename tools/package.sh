#!/usr/bin/env bash
# Builds the Debian packages into build/package/ (horsecare for this architecture and
# horsecare-data for all) and checks them with lintian (errors fail, warnings are shown).
# Installs the packages it needs first, as tools/setup.sh does. The archives' times are the
# date of the newest entry of packaging/changelog, so two builds of one commit are identical.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
./tools/setup.sh build run package
cmake --preset package >/dev/null
# The package carries exactly this commit's pack: no file left from an earlier build.
rm -rf build/package/pack build/package/pack.stamp
cmake --build --preset package
SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -l packaging/changelog -S Timestamp)"
export SOURCE_DATE_EPOCH
cd build/package
rm -f horsecare_*.deb horsecare-data_*.deb
cpack -G DEB >/dev/null
debs=(horsecare_*.deb horsecare-data_*.deb)
for deb in "${debs[@]}"; do echo "package: build/package/$deb"; done
lintian --fail-on error --tag-display-limit 0 "${debs[@]}"
