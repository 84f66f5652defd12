#!/usr/bin/env bash
# Start-up to the first frame against the bare program, the runs taking turns (figures in
# bench/README.md, "The first frame by turns"):
#   bash bench/start.sh BUILD [BEFORE_BUILD] [OUT]
# One round runs bare_start, HomePage and Intro once each (and BEFORE_BUILD's two when given), in
# a shuffled order, under one Xvfb server and then with SDL's offscreen driver. Reports medians of
# wall time and user+sys CPU, and the ratio to bare_start: of the medians and the median of each
# round's ratio. START_ROUNDS (default 40), START_WARMUP (3). Results: OUT (default
# BUILD/bench-start): xvfb.txt|json, offscreen.txt|json, machine.txt.
set -uo pipefail
A=$(realpath "$1")
B=${2:+$(realpath "$2")}
O=${3:-$A/bench-start}
ROUNDS=${START_ROUNDS:-40} WARMUP=${START_WARMUP:-3}
mkdir -p "$O"
export SDL_AUDIODRIVER=dummy SPROUT_CONTENT_DIR=$A/content
HERE=$(dirname "$(realpath "$0")")
{ echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg)"; nproc; } >"$O/machine.txt"

cmds=("bare=$A/bench/bare_start")
sprout() { echo "$1/sprout --content-dir $1/content --scene $2 --frames 1 --mute --window 1920x1080"; }
[ -n "$B" ] && cmds+=("before_home=$(sprout "$B" HomePage)" "before_intro=$(sprout "$B" Intro)")
cmds+=("home=$(sprout "$A" HomePage)" "intro=$(sprout "$A" Intro)")

echo "== Xvfb (one server for every run)"
xvfb-run -a -s "-screen 0 1920x1080x24" python3 "$HERE/start_turns.py" "$ROUNDS" "$WARMUP" "$O/xvfb.json" "${cmds[@]}" |
  tee "$O/xvfb.txt"
echo "== offscreen"
SDL_VIDEODRIVER=offscreen python3 "$HERE/start_turns.py" "$ROUNDS" "$WARMUP" "$O/offscreen.json" "${cmds[@]}" |
  tee "$O/offscreen.txt"
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$O/machine.txt"
