#!/usr/bin/env bash
# Usage: tools/setup.sh GROUP...   (groups of tools/debian-packages.txt: build run test package bench web web-npm)
# Installs the Debian packages of those groups that are missing. As root it runs apt-get
# itself; otherwise it prints the exact command to run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ $# -eq 0 ]; then
  echo "usage: $0 GROUP... (build run test package bench web web-npm)" >&2
  exit 2
fi
mapfile -t wanted < <(awk -v groups=" $* " '
  /^[[:space:]]*(#|$)/ { next }
  { n = split($2, g, ","); for (i = 1; i <= n; i++) if (index(groups, " " g[i] " ")) { print $1; break } }
' "$here/debian-packages.txt")
missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: missing packages. Run:" >&2
  echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
