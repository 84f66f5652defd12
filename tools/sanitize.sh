#!/usr/bin/env bash
# The monkey under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, twice: headless
# (every game's logic, no drawing) and with the real backend (SDL's off-screen video driver, the
# software renderer, dummy audio: drawing, text, video and sound on). Both start in the intro and
# start again in every scene in turn.
#   bash tools/sanitize.sh [EVENTS] [SEED] [BACKENDS]   (defaults: 20000 events, seed 1, "headless sdl")
# SPROUT_MONKEY_WINDOW sets the window of the real backend (default 320x180: few pixels to fill).
# A failure prints the seed; the same command with that seed replays it exactly.
set -euo pipefail
cd "$(dirname "$0")/.."
events=${1:-20000}
seed=${2:-1}
backends=${3:-headless sdl}
B=build-asan
cmake -S . -B "$B" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPROUT_SANITIZE=ON >/dev/null
cmake --build "$B" --target sprout content
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software
# The software renderer's window surface without a GL texture under it: mesa's EGL stack is never
# loaded, so its few kilobytes kept until exit (in libraries unloaded before the leak check, which
# no suppression can name) do not hide the program's own leaks.
export SDL_FRAMEBUFFER_ACCELERATION=0
unset DISPLAY WAYLAND_DISPLAY
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for backend in $backends; do
  case $backend in
    headless) args=(--headless) ;;
    sdl) args=(--window "${SPROUT_MONKEY_WINDOW:-320x180}") ;;
    *) echo "sanitize: unknown backend $backend (headless or sdl)"; exit 2 ;;
  esac
  rm -rf "$data/$backend"
  echo "== the monkey, $backend backend"
  "$B/sprout" "${args[@]}" --monkey "$events" --seed "$seed" --data-dir "$data/$backend" >"$data/stdout" 2>"$data/stderr" || {
    code=$?
    grep -E "ERROR|runtime error|SUMMARY|#[0-9] " "$data/stderr" | head -60
    echo "monkey failed (exit $code): replay with bash tools/sanitize.sh $events $seed $backend"
    exit 1
  }
  grep -E "^monkey: events" "$data/stdout"
  if grep -qE "runtime error|AddressSanitizer|LeakSanitizer" "$data/stderr"; then
    grep -E "runtime error|SUMMARY|#[0-9] " "$data/stderr" | head -60
    echo "sanitizer report: replay with bash tools/sanitize.sh $events $seed $backend"
    exit 1
  fi
done
