#!/usr/bin/env bash
# The browser build's download size, first frame and frame times in headless Chromium, on
# loopback (bench/web_bench.js). Builds the site first when it is missing.
#   bash bench/web_bench.sh [SECONDS_PER_SCENE]
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/site/index.html ] || bash tools/web.sh --no-serve
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
log=$(mktemp)
python3 tools/web/serve.py build-web/site "$port" -q --log "$log" &
server=$!
trap 'kill $server 2>/dev/null || true; rm -f "$log"' EXIT
sleep 0.5
SPROUT_SERVE_LOG=$log node bench/web_bench.js "http://127.0.0.1:$port/" "${1:-8}"
