#!/usr/bin/env bash
# The browser build: installs what is missing, builds the libraries once (build-web/libs), builds
# Sprout to WebAssembly, packs the content into build-web/site and serves it on
# http://127.0.0.1:8080. With --check it serves on a free loopback port instead and runs the
# headless Chromium test (tools/web/check.js); --no-serve stops after the build.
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
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    python3 tools/web/serve.py build-web/site "$port" -q &
    server=$!
    trap 'kill $server 2>/dev/null || true' EXIT
    for _ in $(seq 50); do
      python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
      sleep 0.1
    done
    rm -rf build-web/check && mkdir -p build-web/check/screens
    (cd tools/web && node check.js "http://127.0.0.1:$port/" "$PWD/../../build-web/check" --screens "$PWD/../../build-web/check/screens")
    ;;
esac
