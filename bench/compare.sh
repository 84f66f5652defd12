#!/usr/bin/env bash
# Two builds side by side in one session, against the bare SDL program, interleaved so that the
# machine's load weighs on both alike (figures in bench/README.md, "Start, memory, idle frame"):
#   bash bench/compare.sh BEFORE_BUILD AFTER_BUILD [OUT]
# Each build dir must hold sprout, content, bench/bench_memory, bench/bare_start and
# games/maze/bench_maze (configured Release; bench/run.sh builds them). Results go to OUT
# (default AFTER_BUILD/bench-compare): memory.txt, startup.txt and start/, idle.txt, exit.*, maze_*.txt.
set -uo pipefail
B=$(realpath "$1") A=$(realpath "$2")
O=${3:-$A/bench-compare}
mkdir -p "$O"
export SDL_AUDIODRIVER=dummy
XVFB=(xvfb-run -a -s "-screen 0 1920x1080x24")
echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg)" >"$O/machine.txt"

echo "== peak memory per scene (bench_memory, offscreen, software renderer, 600 busy frames)"
: >"$O/memory.txt"
for s in $("$A/bench/bench_memory" --scenes); do
  for side in before after; do
    d=$B; [ $side = after ] && d=$A
    echo "$side $(SPROUT_CONTENT_DIR=$d/content "$d/bench/bench_memory" "$s" 600 2>/dev/null | tail -1)" | tee -a "$O/memory.txt"
  done
done
# The bare program with its picture (it draws none without the content folder); 600 frames for the
# busy scenes' floor: from its second present on the renderer has a second colour buffer.
export SPROUT_CONTENT_DIR=$A/content
for i in 1 2 3; do
  for n in 1 600; do
    SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software /usr/bin/time -f "bare_start $n offscreen max_rss_kb=%M" \
      "$A/bench/bare_start" $n 2>&1 >/dev/null | tail -1 | tee -a "$O/memory.txt"
  done
done

echo "== the real program under Xvfb, one frame (max RSS)"
for i in 1 2 3; do
  for side in before after; do
    d=$B; [ $side = after ] && d=$A
    for scene in HomePage Intro; do
      "${XVFB[@]}" /usr/bin/time -f "$side sprout $scene xvfb max_rss_kb=%M" "$d/sprout" --content-dir "$d/content" \
        --scene $scene --frames 1 --mute --window 1920x1080 2>&1 >/dev/null | tail -1 | tee -a "$O/memory.txt"
    done
  done
  "${XVFB[@]}" /usr/bin/time -f "bare_start xvfb max_rss_kb=%M" "$A/bench/bare_start" 2>&1 >/dev/null | tail -1 | tee -a "$O/memory.txt"
done

echo "== start-up to the first frame (bench/start.sh: the runs taking turns, Xvfb and offscreen)"
run() { echo "$1/sprout --content-dir $1/content --scene $2 --frames 1 --window 1920x1080 ${3:-}"; }
bash "$(dirname "$0")/start.sh" "$A" "$B" "$O/start" | tee "$O/startup.txt"

echo "== an idle home page: CPU a frame (331 frames less 31 frames, over 300)"
# A script of its own: xvfb-run's /bin/sh drops exported shell functions (and "idle" would then
# be whatever program of that name is on the PATH).
cat >"$O/idle.sh" <<'EOS'
cpu() { /usr/bin/time -f "%U %S" "$1/sprout" --content-dir "$1/content" --scene HomePage --frames "$2" --mute \
  --window 1920x1080 2>&1 >/dev/null | tail -1 | awk '{print ($1 + $2) * 1000}'; }
idle() {
  local a b; a=$(cpu "$1" 31); b=$(cpu "$1" 331)
  echo "$2 idle home page: $(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", (b - a) / 300 }') ms CPU a frame"
}
idle "$1" before; idle "$2" after; idle "$1" before; idle "$2" after
EOS
"${XVFB[@]}" bash "$O/idle.sh" "$B" "$A" | tee "$O/idle.txt"

echo "== exit with sound on (dummy sound driver) against muted: one frame, the whole run"
"${XVFB[@]}" hyperfine -N -w 2 -r 20 --export-json "$O/exit.json" \
  -n before_sound "$(run "$B" HomePage)" -n before_mute "$(run "$B" HomePage --mute)" \
  -n after_sound "$(run "$A" HomePage)" -n after_mute "$(run "$A" HomePage --mute)" | tee "$O/exit.txt"

echo "== maze generation"
"$B/games/maze/bench_maze" --benchmark_filter='BM_Creat' | tee "$O/maze_before.txt"
"$A/games/maze/bench_maze" --benchmark_filter='BM_Creat|BM_SetRoad' | tee "$O/maze_after.txt"
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$O/machine.txt"
