#!/usr/bin/env bash
# Usage: tools/check-reproducible.sh [PART...]
# Builds the asset pack twice from scratch (no cache), both builds side by side, and fails
# unless every file of the two is byte-identical. With PART names (folders below assets/,
# e.g. sounds) only those parts are built and compared.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/horsecare-repro.XXXXXX")"
trap 'rm -rf "$work"' EXIT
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
