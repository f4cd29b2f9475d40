#!/usr/bin/env bash
# Usage: tools/check-reproducible.sh [PART...]
#        tools/check-reproducible.sh --packages
# Builds the asset pack twice from scratch (no cache), both builds side by side, and fails
# unless every file of the two is byte-identical. With PART names (folders below assets/,
# e.g. sounds) only those parts are built and compared.
# With --packages, copies the tree (with its uncommitted changes) into two folders of different
# names and lengths, builds both Debian packages in each from scratch (tools/package.sh), and
# fails unless the two builds' .deb files are byte-identical; for a difference it names the
# files inside that differ.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/horsecare-repro.XXXXXX")"
trap 'rm -rf "$work"' EXIT

if [ "${1:-}" = "--packages" ]; then
  start=$(date +%s)
  trees=("$work/a/horsecare" "$work/second-build/hc")
  for tree in "${trees[@]}"; do
    mkdir -p "$tree"
    (cd "$root" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) | tar -xf - -C "$tree"
  done
  # Two builds at once, each with half the parallelism one would take.
  export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-2}"
  status=0
  for i in 0 1; do
    (cd "${trees[$i]}" && ./tools/package.sh) > "$work/build$i.log" 2>&1 &
  done
  for job in $(jobs -p); do wait "$job" || status=1; done
  if [ $status -ne 0 ]; then
    tail -n 30 "$work/build0.log" "$work/build1.log" >&2
    echo "check-reproducible: a package build failed" >&2
    exit 2
  fi
  differ=0
  count=0
  for deb in "${trees[0]}"/build/package/*.deb; do
    name="$(basename "$deb")"
    other="${trees[1]}/build/package/$name"
    count=$((count + 1))
    if [ ! -f "$other" ]; then
      echo "only in one build: $name"
      differ=$((differ + 1))
    elif ! cmp -s "$deb" "$other"; then
      echo "differs: $name ($(stat -c %s "$deb") and $(stat -c %s "$other") bytes)"
      differ=$((differ + 1))
      for side in a b; do mkdir -p "$work/x-$side"; done
      dpkg-deb -R "$deb" "$work/x-a/$name" && dpkg-deb -R "$other" "$work/x-b/$name"
      if diff -rq "$work/x-a/$name" "$work/x-b/$name" > "$work/x.diff"; then
        echo "  the files inside are the same: the archives differ in their times, order or owners"
      else
        sed 's/^/  /' "$work/x.diff"
      fi
    fi
  done
  if [ $count -eq 0 ] || [ $differ -ne 0 ]; then
    echo "check-reproducible: $differ of $count packages differ between two builds" >&2
    exit 1
  fi
  echo "check-reproducible: $count packages identical in two builds in different folders ($(( $(date +%s) - start )) s)"
  exit 0
fi
parts=()
for p in "$@"; do parts+=(--part "$p"); done
start=$(date +%s)
for run in a b; do
  /usr/bin/python3 "$root/assets/build_pack.py" --out "$work/$run/pack" --cache "$work/$run/cache" "${parts[@]}" \
    > "$work/$run.log" 2>&1 &
done
status=0
for job in $(jobs -p); do wait "$job" || status=1; done
if [ $status -ne 0 ]; then
  cat "$work/a.log" "$work/b.log" >&2
  echo "check-reproducible: a build of the pack failed" >&2
  exit 2
fi
(cd "$work/a/pack" && find . -type f | sort) > "$work/a.files"
(cd "$work/b/pack" && find . -type f | sort) > "$work/b.files"
if ! diff -u "$work/a.files" "$work/b.files" > "$work/lists.diff"; then
  cat "$work/lists.diff"
  echo "check-reproducible: the two builds made different files" >&2
  exit 1
fi
differ=0
while IFS= read -r f; do
  if ! cmp -s "$work/a/pack/$f" "$work/b/pack/$f"; then
    echo "differs: ${f#./}"
    differ=$((differ + 1))
  fi
done < "$work/a.files"
count=$(wc -l < "$work/a.files")
if [ $differ -ne 0 ]; then
  echo "check-reproducible: $differ of $count files differ between two builds" >&2
  exit 1
fi
echo "check-reproducible: $count files identical in two builds ($(( $(date +%s) - start )) s)"
