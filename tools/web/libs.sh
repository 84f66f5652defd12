#!/usr/bin/env bash
# Builds the C libraries Sprout links for the browser from Debian's source packages, once, into
# build-web/libs (a finished library leaves a stamp and is not built again). Debian's emscripten
# comes without SDL2_image, SDL2_ttf, SDL2_mixer, Box2D and pugixml, and its own "ports" would
# download them, which these machines cannot.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD/build-web
PREFIX=$ROOT/libs
JOBS=${SPROUT_JOBS:-8}
mkdir -p "$PREFIX" "$ROOT/src" "$ROOT/apt"

# A private apt with source entries: the system's sources.list stays as it is.
apt_setup() {
  local A=$ROOT/apt
  mkdir -p "$A/state/lists/partial" "$A/cache/archives/partial" "$A/sources.list.d"
  local src
  for src in /etc/apt/sources.list.d/*.sources; do
    [ -f "$src" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$src" >"$A/sources.list.d/$(basename "$src")"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$A/sources.list"
  else
    : >"$A/sources.list"
  fi
  cat >"$A/apt.conf" <<CONF
Dir::State "$A/state";
Dir::State::status "/var/lib/dpkg/status";
Dir::Cache "$A/cache";
Dir::Etc::sourcelist "$A/sources.list";
Dir::Etc::sourceparts "$A/sources.list.d";
CONF
  export APT_CONFIG=$A/apt.conf
  if [ ! -f "$A/updated" ]; then
    apt-get update -q >"$A/update.log" 2>&1 || { cat "$A/update.log"; exit 1; }
    touch "$A/updated"
  fi
}

# Unpacks a Debian source package once; prints its folder.
source_of() {
  local pkg=$1 dir
  dir=$(find "$ROOT/src/$pkg" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n1 || true)
  if [ -z "$dir" ]; then
    [ -n "${APT_CONFIG:-}" ] || apt_setup
    rm -rf "$ROOT/src/$pkg" && mkdir -p "$ROOT/src/$pkg"
    # The newest version first; where a mirror lacks an update's sources, the release's own.
    (cd "$ROOT/src/$pkg" && { apt-get source -q "$pkg" >fetch.log 2>&1 ||
      { find . -mindepth 1 -maxdepth 1 ! -name fetch.log -exec rm -rf {} + &&
        apt-get source -q "$pkg/$(. /etc/os-release && echo "$VERSION_CODENAME")" >>fetch.log 2>&1; }; }) ||
      { cat "$ROOT/src/$pkg/fetch.log"; exit 1; }
    dir=$(find "$ROOT/src/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n1)
  fi
  echo "$dir"
}

# build NAME DEBIAN-SOURCE [CMAKE OPTIONS...]
build() {
  local name=$1 pkg=$2
  shift 2
  [ -f "$PREFIX/stamp.$name" ] && return 0
  local dir started=$SECONDS
  dir=$(source_of "$pkg")
  echo "web libs: building $name from $(basename "$dir")"
  rm -rf "$ROOT/libbuild/$name"
  emcmake cmake -S "$dir" -B "$ROOT/libbuild/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" "$@" >"$ROOT/libbuild/$name.log" 2>&1 &&
    cmake --build "$ROOT/libbuild/$name" -j"${LIB_JOBS:-$JOBS}" >>"$ROOT/libbuild/$name.log" 2>&1 &&
    cmake --install "$ROOT/libbuild/$name" >>"$ROOT/libbuild/$name.log" 2>&1 ||
    { tail -n 40 "$ROOT/libbuild/$name.log"; echo "web libs: $name failed (log: $ROOT/libbuild/$name.log)"; exit 1; }
  touch "$PREFIX/stamp.$name"
  echo "web libs: $name in $((SECONDS - started)) s"
}

# SQLite builds its one-file form (the amalgamation) natively with tclsh, then that file for the
# browser: one thread, no loadable extensions.
build_sqlite() {
  [ -f "$PREFIX/stamp.sqlite" ] && return 0
  local dir b=$ROOT/libbuild/sqlite started=$SECONDS
  dir=$(source_of sqlite3)
  echo "web libs: building sqlite from $(basename "$dir")"
  rm -rf "$b" && mkdir -p "$b" "$PREFIX/lib" "$PREFIX/include"
  (cd "$b" && "$dir/configure" --disable-tcl --disable-readline >"$b.log" 2>&1 && make sqlite3.c >>"$b.log" 2>&1 &&
    emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c -o sqlite3.o >>"$b.log" 2>&1 &&
    emar rcs "$PREFIX/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h "$dir/src/sqlite3ext.h" "$PREFIX/include/") ||
    { tail -n 30 "$b.log"; echo "web libs: sqlite failed (log: $b.log)"; exit 1; }
  touch "$PREFIX/stamp.sqlite"
  echo "web libs: sqlite in $((SECONDS - started)) s"
}

# zlib: Debian's source lacks what its CMake file wants (win32/); its few files build directly.
build_zlib() {
  [ -f "$PREFIX/stamp.zlib" ] && return 0
  local dir b=$ROOT/libbuild/zlib f
  dir=$(source_of zlib)
  echo "web libs: building zlib from $(basename "$dir")"
  rm -rf "$b" && mkdir -p "$b" "$PREFIX/lib" "$PREFIX/include"
  cp "$dir/zconf.h.in" "$b/zconf.h"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
    uncompr zutil; do
    emcc -O2 -DHAVE_UNISTD_H -I"$b" -c "$dir/$f.c" -o "$b/$f.o" || { echo "web libs: zlib failed"; exit 1; }
  done
  emar rcs "$PREFIX/lib/libz.a" "$b"/*.o && cp "$dir/zlib.h" "$b/zconf.h" "$PREFIX/include/"
  touch "$PREFIX/stamp.zlib"
}

lib() {
  case $1 in
    zlib) build_zlib ;;
    sqlite) build_sqlite ;;
    sdl2) build sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF ;;
    # FreeType on the same zlib as libpng: its own copy would clash with it at the link.
    freetype) build freetype freetype -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$PREFIX/include" \
      -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
      -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON ;;
    sdl2_ttf) build sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF ;;
    sdl2_image) build sdl2_image libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
      -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_AVIF=OFF \
      -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF ;;
    sdl2_mixer) build sdl2_mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
      -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF \
      -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF ;;
    box2d) build box2d box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF ;;
    pugixml) build pugixml pugixml -DPUGIXML_BUILD_TESTS=OFF ;;
    libjpeg) build libjpeg libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=0 -DWITH_TURBOJPEG=OFF \
      -DHAVE_SIZE_T=TRUE -DSIZE_T=4 ;;  # CMake's size probe misreads wasm objects
    libpng) build libpng libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
      -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" ;;
    *) echo "web libs: no library $1"; exit 2 ;;
  esac
}

# Runs the named builds side by side (their configure steps are slow and single-threaded).
together() {
  local pids=() p rc=0
  # SDL2 takes all the jobs: its compiling starts after a configure step of minutes, when the
  # small libraries beside it (one job each) are long done.
  for n in "$@"; do
    if [ "$n" = sdl2 ] || [ $# = 1 ]; then LIB_JOBS=$JOBS; else LIB_JOBS=1; fi
    lib "$n" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || rc=1; done
  [ $rc = 0 ] || { echo "web libs: a build failed"; exit 1; }
}

mkdir -p "$ROOT/libbuild"
apt_setup
if [ $# -gt 0 ]; then
  together "$@"
else
  lib zlib
  together sdl2 freetype box2d pugixml sqlite libjpeg libpng
  together sdl2_ttf sdl2_image sdl2_mixer
fi
echo "web libs: ready in $PREFIX"
