#!/usr/bin/env bash
# The monkey under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, twice: headless
# (every game's logic, no drawing) and with the real backend (SDL's off-screen video driver, the
# software renderer, dummy audio: drawing, text, video and sound on). Both start in the intro and
# start again in every scene in turn.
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

# One monkey: BACKEND EVENTS SEED; its output in $data/BACKEND-SEED.*
monkey() {
  local backend=$1 n=$2 s=$3 args
  case $backend in
    headless) args=(--headless) ;;
    sdl) args=(--window "${SPROUT_MONKEY_WINDOW:-320x180}") ;;
  esac
  local code=0
  "$B/sprout" "${args[@]}" --monkey "$n" --seed "$s" --data-dir "$data/$backend-$s" >"$data/$backend-$s.out" \
    2>"$data/$backend-$s.err" || code=$?
  echo $code >"$data/$backend-$s.code"
}

# Each backend's events go to SPROUT_MONKEY_JOBS monkeys side by side (seeds SEED, SEED+1, ...).
runs=()
for backend in $backends; do
  case $backend in headless | sdl) ;; *) echo "sanitize: unknown backend $backend (headless or sdl)"; exit 2 ;; esac
  for ((k = 0; k < jobs; k++)); do
    n=$((events / jobs + (k == 0 ? events % jobs : 0)))
    [ "$n" -gt 0 ] || continue
    monkey "$backend" "$n" $((seed + k)) &
    runs+=("$backend $n $((seed + k))")
  done
done
wait

status=0
for run in "${runs[@]}"; do
  read -r backend n s <<<"$run"
  f="$data/$backend-$s"
  echo "== the monkey, $backend backend, seed $s: $(grep -E '^monkey: events' "$f.out" || echo 'no summary')"
  if [ "$(cat "$f.code")" != 0 ] || grep -qE "runtime error|AddressSanitizer|LeakSanitizer" "$f.err"; then
    grep -E "ERROR|runtime error|SUMMARY|#[0-9] " "$f.err" | head -60
    echo "monkey failed (exit $(cat "$f.code")): replay with SPROUT_MONKEY_JOBS=1 bash tools/sanitize.sh $n $s $backend"
    status=1
  fi
done
exit $status
