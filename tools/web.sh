#!/usr/bin/env bash
# The browser build: installs what is missing, builds the libraries once (build-web/libs), builds
# Sprout to WebAssembly, packs the content into build-web/site and serves it on
# http://127.0.0.1:8080. With --check it serves the site with nginx (as a static host would, gzip
# on) on a free loopback port and runs the headless Chromium test (tools/web/check.js), then its
# first visit once more from the plain server; --no-serve stops after the build.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=serve
case ${1:-} in
  --check) mode=check ;;
  --no-serve) mode=build ;;
  "") ;;
  *) echo "usage: bash tools/web.sh [--check|--no-serve]"; exit 2 ;;
esac
JOBS=${SPROUT_JOBS:-8}
export SPROUT_JOBS=$JOBS
# Debian's emscripten needs node to find its modules (acorn) where node does not look by itself.
export NODE_PATH=/usr/share/nodejs

bash tools/setup.sh --web
start=$SECONDS

# The content, baked with the desktop tools.
cmake -S tools/bake -B build-web/bake -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web/bake -j"$JOBS" --target content

bash tools/web/libs.sh
emcmake cmake -S . -B build-web/sprout -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web/sprout -j"$JOBS" --target sprout
bash tools/web/pack.sh build-web/bake/content build-web/sprout build-web/site
echo "web: built in $((SECONDS - start)) s"

case $mode in
  build) ;;
  serve)
    echo "web: open http://127.0.0.1:8080/ (Ctrl-C stops)"
    exec python3 tools/web/serve.py build-web/site 8080
    ;;
  check)
    free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
    wait_up() {
      for _ in $(seq 50); do
        python3 -c "import urllib.request; urllib.request.urlopen('$1')" 2>/dev/null && return 0
        sleep 0.1
      done
      echo "web: $1 does not answer"; return 1
    }
    # The whole check as a static host serves the site: Debian's nginx, gzip on.
    ngx=$PWD/build-web/nginx
    rm -rf "$ngx" && mkdir -p "$ngx"
    port=$(free_port)
    sed -e "s|@PREFIX@|$ngx|g" -e "s|@SITE@|$PWD/build-web/site|g" -e "s|@PORT@|$port|g" tools/web/nginx.conf >"$ngx/nginx.conf"
    # Started by root, nginx's workers drop to www-data, who cannot read a checkout under /root.
    if [ "$(id -u)" -eq 0 ]; then sed -i '1i user root;' "$ngx/nginx.conf"; fi
    nginx -c "$ngx/nginx.conf" -p "$ngx" -e "$ngx/error.log" &
    server=$!
    trap 'kill $server 2>/dev/null || true' EXIT
    wait_up "http://127.0.0.1:$port/"
    rm -rf build-web/check && mkdir -p build-web/check/screens build-web/check/plain
    echo "web check: served by nginx (gzip)"
    (cd tools/web && node check.js "http://127.0.0.1:$port/" "$PWD/../../build-web/check" --screens "$PWD/../../build-web/check/screens")
    # The page joins a class on a server of another origin (the desktop build's sprout-class).
    [ -x build/sprout-class ] || { echo "web check: the class step needs build/sprout-class (the desktop build)"; exit 1; }
    echo "web check: the page joins a class"
    bash server/tests/class_tests.sh "$PWD/build/sprout-class" \
      bash tools/web/class_check.sh "http://127.0.0.1:$port/" "$PWD/build-web/check/class"
    kill $server; wait $server 2>/dev/null || true
    # The first visit once more from the plain server (no compression).
    port=$(free_port)
    python3 tools/web/serve.py build-web/site "$port" -q &
    server=$!
    wait_up "http://127.0.0.1:$port/"
    echo "web check: served by the plain server"
    (cd tools/web && node check.js "http://127.0.0.1:$port/" "$PWD/../../build-web/check/plain" --quick)
    ;;
esac
