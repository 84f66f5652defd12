#!/usr/bin/env bash
# The leak suppressions hide SDL's own state and nothing of the program's: under LeakSanitizer with
# the project's suppression file, a clean SDL program reports nothing and one that loses a single
# 512 x 512 surface is reported (1 MB).
#   lsan_check.sh SDL_LEAK SUPPRESSIONS
set -u
prog=$1 supp=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# As tools/sanitize.sh runs the game.
export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0
export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$supp
fail=0

"$prog" clean >"$work/clean" 2>&1; code=$?
if [ $code -ne 0 ] || grep -q "LeakSanitizer" "$work/clean"; then
  echo "FAIL: the clean program gives exit $code or a leak report"; grep -E "SUMMARY|#[0-9] " "$work/clean" | head -20; fail=1
else
  echo "ok   nothing reported for SDL's own state"
fi

"$prog" surface >"$work/surface" 2>&1; code=$?
leaked=$(sed -n 's/^SUMMARY: AddressSanitizer: \([0-9]*\) byte(s) leaked.*/\1/p' "$work/surface")
if [ $code -eq 0 ] || [ -z "$leaked" ] || [ "$leaked" -lt 1048576 ]; then
  echo "FAIL: the lost surface is not reported (exit $code, ${leaked:-no} bytes leaked)"; tail -20 "$work/surface"; fail=1
else
  echo "ok   the lost surface is reported: $leaked bytes"
fi
exit $fail
