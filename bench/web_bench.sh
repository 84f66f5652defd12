#!/usr/bin/env bash
# The browser build's download size, first frame (on loopback, and over a 20 Mbit/s line from the
# plain server and from nginx) and frame times in headless Chromium (bench/web_bench.js). Builds the site first when it is missing.
#   bash bench/web_bench.sh [SECONDS_PER_SCENE]
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/site/index.html ] || bash tools/web.sh --no-serve
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
log=$(mktemp)
python3 tools/web/serve.py build-web/site "$port" -q --log "$log" &
server=$!
trap 'kill $server 2>/dev/null || true; rm -f "$log"' EXIT
# The site as a static host serves it (tools/web/nginx.conf), for the figures over the line.
ngx=$(mktemp -d)
nport=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
sed -e "s|@PREFIX@|$ngx|g" -e "s|@SITE@|$PWD/build-web/site|g" -e "s|@PORT@|$nport|g" tools/web/nginx.conf >"$ngx/nginx.conf"
nginx -c "$ngx/nginx.conf" -p "$ngx" -e "$ngx/error.log" &
nginx_pid=$!
trap 'kill $server $nginx_pid 2>/dev/null || true; rm -rf "$log" "$ngx"' EXIT
sleep 0.5
SPROUT_SERVE_LOG=$log SPROUT_NGINX_URL="http://127.0.0.1:$nport/" node bench/web_bench.js "http://127.0.0.1:$port/" "${1:-8}"
