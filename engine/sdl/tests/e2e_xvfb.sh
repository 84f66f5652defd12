#!/usr/bin/env bash
# End to end on a virtual X screen: opens the real window letterboxed into 1280 x 1000, clicks
# with xdotool, checks the driver's screenshot and the black bars in a grab of the whole X
# screen, then asks the program to quit with SIGTERM and expects exit code 0.
# E2E_MODE=showcase (sdl_scene): the click turns the "Press" button green.
# E2E_MODE=game (sprout): a click on the sky changes nothing that is checked; the picture
# between the bars is not black.
# usage: e2e_xvfb.sh PROGRAM OUTDIR [PROGRAM ARGS...]   (runs itself again under xvfb-run)
set -euo pipefail
if [ -z "${E2E_INSIDE:-}" ]; then
  export E2E_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
mode=${E2E_MODE:-showcase}
prog=$1 out=$2
shift 2
mkdir -p "$out"
rm -f "$out"/window.png "$out"/screen.png "$out"/run.log
script="$out/e2e.txt"
# Clicks arrive while the script waits; the screenshot comes after them.
printf 'wait 4\nscreenshot %s/window.png\nclips\nwait 60\n' "$out" > "$script"
"$prog" --window 1280x1000 --script "$script" "$@" > "$out/run.log" 2>&1 &
pid=$!
fail() { echo "e2e: $*"; cat "$out/run.log"; kill "$pid" 2>/dev/null || true; exit 1; }

win=""
for _ in $(seq 50); do
  win=$(xdotool search --name "Sprout" 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || fail "no window appeared"
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 1000 ] || fail "window is ${WIDTH}x${HEIGHT}, not 1280x1000"
sleep 1
# Through the letterbox: scale 2/3, bars of 140 px. The showcase's button is at logical
# (1580, 160); the sky is at (960, 1000).
if [ "$mode" = showcase ]; then
  xdotool mousemove --window "$win" 1053 753 click 1
else
  xdotool mousemove --window "$win" 640 193 click 1
fi
for _ in $(seq 100); do
  [ -f "$out/window.png" ] && break
  sleep 0.1
done
[ -f "$out/window.png" ] || fail "no screenshot"
sleep 0.5
import -window root "$out/screen.png"

# The driver's screenshot is the 1920 x 1080 logical screen.
size=$(convert "$out/window.png" -format '%wx%h' info:)
[ "$size" = 1920x1080 ] || fail "screenshot is $size"
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }
if [ "$mode" = showcase ]; then
  pressed=$(pixel "$out/window.png" 1430 920)  # image rows run top down
  [ "$pressed" = "46,189,78" ] || fail "the clicked button is $pressed, not green"
  background=$(pixel "$out/window.png" 960 60)
  [ "$background" = "255,248,231" ] || fail "the background is $background"
fi
# The X screen: black bars above and below the window's 720 px picture, the scene between.
bar=$(pixel "$out/screen.png" $((X + 640)) $((Y + 70)))
[ "$bar" = "0,0,0" ] || fail "top bar is $bar"
bar=$(pixel "$out/screen.png" $((X + 640)) $((Y + 930)))
[ "$bar" = "0,0,0" ] || fail "bottom bar is $bar"
if [ "$mode" = showcase ]; then
  inside=$(pixel "$out/screen.png" $((X + 640)) $((Y + 180)))
  [ "$inside" = "255,248,231" ] || fail "window background is $inside"
else
  # The picture between the bars: not black, and not a single colour.
  colours=$(convert "$out/screen.png" -crop 1280x720+$X+$((Y + 140)) +repage -scale 64x36! -format '%k' info:)
  [ "$colours" -gt 8 ] || fail "the screen shows only $colours colours"
  mean=$(convert "$out/screen.png" -crop 1280x720+$X+$((Y + 140)) +repage -format '%[fx:int(255*mean)]' info:)
  [ "$mean" -gt 40 ] || fail "the screen is dark (mean $mean)"
fi

kill -TERM "$pid"
code=0
wait "$pid" || code=$?
[ "$code" = 0 ] || fail "exit code $code after SIGTERM"
echo "e2e: ok"
