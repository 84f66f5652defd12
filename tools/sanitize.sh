#!/usr/bin/env bash
# The monkey under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer:
#   bash tools/sanitize.sh [EVENTS] [SEED]      (defaults: 20000 events, seed 1)
# A failure prints the seed; the same command with that seed replays it exactly.
set -euo pipefail
cd "$(dirname "$0")/.."
events=${1:-20000}
seed=${2:-1}
B=build-asan
cmake -S . -B "$B" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSPROUT_SANITIZE=ON >/dev/null
cmake --build "$B" --target sprout content
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$B/sprout" --headless --monkey "$events" --seed "$seed" --data-dir "$data" --scene HomePage 2> "$data/stderr" || {
  code=$?
  grep -E "ERROR|runtime error|SUMMARY|#[0-9] " "$data/stderr" | head -60
  echo "monkey failed (exit $code): replay with bash tools/sanitize.sh $events $seed"
  exit 1
}
if grep -qE "runtime error|AddressSanitizer|LeakSanitizer" "$data/stderr"; then
  grep -E "runtime error|SUMMARY|#[0-9] " "$data/stderr" | head -60
  echo "sanitizer report: replay with bash tools/sanitize.sh $events $seed"
  exit 1
fi
