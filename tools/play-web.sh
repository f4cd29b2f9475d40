#!/usr/bin/env bash
# Usage: tools/play-web.sh [--port N]
# Installs what is missing, builds the web version and serves it on this computer's web server
# port (8080 by default) for every device on the local network. Stop it with Ctrl-C.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    -h|--help) sed -n '2,4p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "play-web: unknown option '$1'" >&2; exit 2 ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "play-web: the port must be a number, not '$port'" >&2; exit 2 ;; esac
./tools/setup.sh web
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web
lan="$(hostname -I 2>/dev/null | tr ' ' '\n' | grep -E '^[0-9]+\.' | grep -v '^127\.' | head -n1 || true)"
echo
echo "horsecare is served at  http://localhost:$port/"
[ -n "$lan" ] && echo "on the local network at  http://$lan:$port/   (a tablet or phone on the same Wi-Fi)"
echo "Playing offline (the service worker) needs https or localhost: over plain http from another"
echo "device the game plays, but only while this server runs. Ctrl-C stops it."
exec node tests/web/serve.mjs build/web/site --host 0.0.0.0 --port "$port"
