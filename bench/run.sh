#!/usr/bin/env bash
# Runs every benchmark on demand: bash bench/run.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
B=${1:-build}
cmake -S . -B "$B" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$B" -j"$(nproc)"
for b in "$B"/bench/bench_* "$B"/games/*/bench_* "$B"/engine/sdl/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} "$b" --benchmark_min_time=0.5
done
