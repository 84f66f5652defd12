#!/usr/bin/env bash
# Installs whatever is missing on a fresh Debian 12 machine: compiler, libraries,
# content sources (fonts, emoji art, speech) and the test tools. Safe to run again.
# Packages go in with --no-install-recommends, so every program a script or test runs is named here
# (xvfb-run needs xauth, which xvfb only recommends; the sanitizers symbolize with llvm's tool; the
# class server's tests call curl; the screens of a class seed their roster with sqlite3).
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libpng-dev libjpeg-dev zlib1g-dev
  libbox2d-dev libpugixml-dev libsqlite3-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk fonts-noto-color-emoji fonts-dejavu-core
  espeak-ng libespeak-ng-dev sox ffmpeg librsvg2-bin
  nodejs npm
  xvfb xauth xdotool zenity imagemagick
  clang libclang-rt-14-dev llvm
  hyperfine time
  fonttools
  postgresql libpq-dev libcpp-httplib-dev nlohmann-json3-dev libsodium-dev nginx
  curl sqlite3
)
# The browser build (tools/web.sh): the compiler, Debian's source packages of the libraries,
# font subsets, picture and sound packing, the test browser and the web server it is served by.
WEB_PACKAGES=(
  emscripten dpkg-dev tcl pngquant chromium python3 nginx
)
web=0
if [ "${1:-}" = --web ]; then
  web=1
  APT_PACKAGES+=("${WEB_PACKAGES[@]}")
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${APT_PACKAGES[@]}"; do
  # nodejs from another source already provides npm; do not fight it.
  if [ "$p" = npm ] && command -v npm >/dev/null 2>&1; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Picture sources that Debian does not package come from npm.
if [ -f tools/bake/package.json ]; then
  if [ ! -d tools/bake/node_modules ] || [ tools/bake/package.json -nt tools/bake/node_modules ]; then
    echo "setup: installing npm content sources"
    (cd tools/bake && npm install --no-audit --no-fund --loglevel=error)
    touch tools/bake/node_modules
  fi
fi
# The browser test's driver for Debian's chromium (it downloads no browser of its own).
if [ $web = 1 ]; then
  if [ ! -d tools/web/node_modules ] || [ tools/web/package.json -nt tools/web/node_modules ]; then
    echo "setup: installing the browser test's npm packages"
    (cd tools/web && npm install --no-audit --no-fund --loglevel=error)
    touch tools/web/node_modules
  fi
fi
echo "setup: done"
