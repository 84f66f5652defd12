#!/usr/bin/env bash
# The monkey under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, twice: headless
# (every game's logic, no drawing) and with the real backend (SDL's off-screen video driver, the
# software renderer, dummy audio: drawing, text, video and sound on). The events are played by
# programs of at most 5,000 events, each starting in the next scene in turn, the first in the intro.
#   bash tools/sanitize.sh [EVENTS] [SEED] [BACKENDS]   (defaults: 20000 events, seed 1, "headless sdl")
# SPROUT_MONKEY_WINDOW sets the window of the real backend (default 320x180: few pixels to fill);
# SPROUT_MONKEY_JOBS (default 4) monkeys share each backend's events, with seeds SEED, SEED+1, ...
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
jobs=${SPROUT_MONKEY_JOBS:-4}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# Every scene, the intro first: a monkey of no events names them all in its summary.
mapfile -t scenes < <(echo Intro; "$B/sprout" --headless --monkey 0 --data-dir "$data/list" 2>/dev/null |
  sed -n 's/^monkey: events 0, frames 0, scenes //p' | tr ' ' '\n' | sed 's/=.*//' | grep -vx Intro)
[ ${#scenes[@]} -gt 0 ] || { echo "sanitize: the program names no scenes"; exit 1; }

# One monkey's share: BACKEND EVENTS SEED. It runs as fresh programs of at most $chunk events, each
# starting in the next scene in turn (each exit is a leak check too); a summary line per program.
chunk=5000
monkey() {
  local backend=$1 n=$2 s=$3 done=0 k=0 args code m cs scene
  case $backend in
    headless) args=(--headless) ;;
    sdl) args=(--window "${SPROUT_MONKEY_WINDOW:-320x180}") ;;
  esac
  local f="$data/$backend-$s"
  while [ "$done" -lt "$n" ]; do
    m=$((n - done < chunk ? n - done : chunk))
    cs=$((s + k * jobs))
    scene=${scenes[$(((s - seed + k * jobs) % ${#scenes[@]}))]}
    code=0
    "$B/sprout" "${args[@]}" --monkey "$m" --seed "$cs" --scene "$scene" --data-dir "$f.data" >"$f.out" 2>"$f.err" || code=$?
    if [ $code -ne 0 ] || grep -qE "runtime error|AddressSanitizer|LeakSanitizer" "$f.err"; then
      grep -E "ERROR|runtime error|SUMMARY|#[0-9] " "$f.err" | head -60
      echo "monkey failed (exit $code), $backend backend: replay with bash tools/sanitize.sh $m $cs $backend" \
        "(or $B/sprout ${args[*]} --monkey $m --seed $cs --scene $scene)"
      return 1
    fi
    echo "$backend $(grep -E '^monkey: events' "$f.out")"
    rm -rf "$f.data"
    done=$((done + m))
    k=$((k + 1))
  done
}

# Each backend's events go to SPROUT_MONKEY_JOBS monkeys side by side (seeds SEED, SEED+1, ...).
pids=()
for backend in $backends; do
  case $backend in headless | sdl) ;; *) echo "sanitize: unknown backend $backend (headless or sdl)"; exit 2 ;; esac
  for ((j = 0; j < jobs; j++)); do
    n=$((events / jobs + (j == 0 ? events % jobs : 0)))
    [ "$n" -gt 0 ] || continue
    monkey "$backend" "$n" $((seed + j)) &
    pids+=($!)
  done
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
