#!/usr/bin/env bash
# Runs every benchmark: bash bench/run.sh [build dir]   (default build-perf, Release)
# Results go to <build>/bench-results/ and are printed as they come.
#   BENCH_QUICK=1     fewer frames and repetitions (a quick look, not for the table)
#   BENCH_MAZE_128=1  also one 128 x 128 maze (very long, see bench/README.md)
#   BENCH_BAKE=0      skip the bake from nothing (configures a fresh build dir)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
B=${1:-build-perf}
OUT="$B/bench-results"
QUICK=${BENCH_QUICK:-0}
mkdir -p "$OUT"
export SDL_AUDIODRIVER=dummy
cmake -S . -B "$B" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only what is measured, so that a game folder being edited elsewhere cannot stop the run.
# -j8: the machine is shared with other builds.
cmake --build "$B" -j8 --target content sprout bench_engine bench_scenes bench_draw_scenes bench_memory bare_start bench_maze bench_write bench_draw bench_results
export SPROUT_CONTENT_DIR="$ROOT/$B/content"

{
  echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores, $(free -g | awk '/Mem:/ {print $2}') GB"
  echo "system: $(. /etc/os-release; echo "$PRETTY_NAME"), $(uname -r), SDL $(pkg-config --modversion sdl2)"
  echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "commit: $(git rev-parse --short HEAD)"
} | tee "$OUT/machine.txt"

FRAMES=400
[ "$QUICK" = 1 ] && FRAMES=120

echo "== engine frame per scene, headless (bench_scenes)"
"$B/bench/bench_scenes" --benchmark_out="$OUT/scenes.json" --benchmark_out_format=json | tee "$OUT/scenes.txt"

echo "== results store: a row, a year of play for the parents' corner (bench_results)"
"$B/bench/bench_results" | tee "$OUT/results.txt"

echo "== engine alone, synthetic (bench_engine)"
"$B/bench/bench_engine" --benchmark_min_time=0.5 | tee "$OUT/engine.txt"

echo "== drawing per scene at 1920 x 1080 against a bare SDL loop (bench_draw_scenes)"
SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SPROUT_BENCH_FRAMES=$FRAMES \
  "$B/bench/bench_draw_scenes" --benchmark_out="$OUT/draw.json" --benchmark_out_format=json | tee "$OUT/draw.txt"
echo "-- the same with the bare loop also filling the screen once, as the backend does"
SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SPROUT_BENCH_FRAMES=$FRAMES SPROUT_BENCH_BARE_FILL=1 \
  "$B/bench/bench_draw_scenes" | tee "$OUT/draw_fill.txt"

echo "== synthetic drawing (engine/sdl bench_draw)"
SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software "$B/engine/sdl/bench_draw" --benchmark_min_time=1 | tee "$OUT/draw_synthetic.txt"

echo "== memory per scene (bench_memory: VmHWM, offscreen, software renderer)"
MEMFRAMES=600
[ "$QUICK" = 1 ] && MEMFRAMES=300
: >"$OUT/memory.txt"
for s in $("$B/bench/bench_memory" --scenes); do
  "$B/bench/bench_memory" "$s" "$MEMFRAMES" | tee -a "$OUT/memory.txt"
done
echo "-- floor: the bare SDL program (window, font, its picture; one frame, and as many as the scenes), same drivers"
for n in 1 "$MEMFRAMES"; do
  SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software /usr/bin/time -f "bare_start $n max_rss_mb=%M" "$B/bench/bare_start" $n 2>&1 |
    awk '{ sub(/max_rss_mb=/, ""); printf "%s %s max_rss_mb=%.1f\n", $1, $2, $3 / 1024 }' | tee -a "$OUT/memory.txt"
done
echo "-- the real program under Xvfb (opengl renderer), home page, one frame"
xvfb-run -a -s "-screen 0 1920x1080x24" /usr/bin/time -f "%M" "$B/sprout" --scene HomePage --frames 1 --mute --window 1920x1080 2>&1 >/dev/null |
  tail -1 | awk '{ printf "sprout HomePage xvfb max_rss_mb=%.1f\n", $1 / 1024 }' | tee -a "$OUT/memory.txt"
xvfb-run -a -s "-screen 0 1920x1080x24" /usr/bin/time -f "%M" "$B/bench/bare_start" 2>&1 >/dev/null |
  tail -1 | awk '{ printf "bare_start xvfb max_rss_mb=%.1f\n", $1 / 1024 }' | tee -a "$OUT/memory.txt"

echo "== start-up to the first frame, HomePage and Intro (bench/start.sh: taking turns with bare_start)"
ROUNDS=40
[ "$QUICK" = 1 ] && ROUNDS=5
START_ROUNDS=$ROUNDS bash "$(dirname "$0")/start.sh" "$B" "" "$OUT/start" | tee "$OUT/startup.txt"

echo "== judging a traced stroke, drawing a stroke's outline (games/write bench_write)"
"$B/games/write/bench_write" | tee "$OUT/write.txt"

echo "== maze generation (games/maze bench_maze)"
"$B/games/maze/bench_maze" | tee "$OUT/maze.txt"
if [ "${BENCH_MAZE_128:-0}" = 1 ]; then
  MAZE_BENCH_128=1 "$B/games/maze/bench_maze" --benchmark_filter='BM_Creat/128' | tee -a "$OUT/maze.txt"
fi

echo "== bake"
if [ "${BENCH_BAKE:-1}" = 1 ]; then
  FRESH=$(mktemp -d /tmp/sprout-bake-XXXXXX)
  /usr/bin/time -f "bake from nothing (configure, compile the bake tool, bake): %e s wall, %U s user" \
    bash -c "cmake -S . -B '$FRESH' -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null && cmake --build '$FRESH' --target content >/dev/null" 2>&1 |
    tee "$OUT/bake.txt"
  rm -rf "$FRESH"
fi
hyperfine -N -w 1 -r 10 -n "bake, content current" "cmake --build $B --target content" | tee -a "$OUT/bake.txt"
echo "results in $OUT"
