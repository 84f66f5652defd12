#!/usr/bin/env bash
# The command line: a table of arguments with the exit code and the message each must give.
#   command_line.sh SPROUT
set -u
sprout=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
fail=0

# EXIT | TEXT the output must hold ("" for none) | ARGUMENTS
cases=(
  '2|cannot read script /etc|--headless --script /etc'
  '2|cannot read script /nowhere/x.txt|--headless --script /nowhere/x.txt'
  '2|--step takes seconds|--headless --step nan'
  '2|--step takes seconds|--headless --step inf'
  '2|--step takes seconds|--headless --step 1e-30'
  '2|--step takes seconds|--headless --step 1e-7'
  '2|--step takes seconds|--headless --step 0'
  '2|--step takes seconds|--headless --step 0.5'
  '2|--step takes seconds|--headless --step 0.01s'
  '0||--headless --step 0.0001 --frames 2'
  '0||--headless --step 0.1 --frames 2'
  '2|--frames takes a whole number|--headless --frames 1e9'
  '2|--frames takes a whole number|--headless --frames -1'
  '2|--frames takes a whole number|--headless --frames 99999999999999999999999'
  '2|--monkey takes a whole number|--headless --monkey 10abc'
  '2|--monkey takes a whole number|--headless --monkey ""'
  '2|--seed takes a whole number|--headless --seed 7x'
  '2|--window takes WIDTHxHEIGHT|--headless --window 1280x720junk'
  '2|--window takes WIDTHxHEIGHT|--headless --window 1280x'
  '2|--window takes WIDTHxHEIGHT|--headless --window x720'
  '2|--window takes WIDTHxHEIGHT|--headless --window 1280x720x5'
  '2|--window takes WIDTHxHEIGHT|--headless --window 100x100'
  '0||--headless --window 1280x720 --frames 2'
  '2|needs a value|--headless --scene'
  '2|unknown scene "Nowhere"|--headless --scene Nowhere'
  # The test build's throwaway game (tests/tenth) is never in the program.
  '2|unknown scene "TenthGame"|--headless --scene TenthGame'
  # A gated scene named from outside (a page's ?scene=) starts at home.
  '0|从主页开始: ParentsCorner|--headless --scene ParentsCorner --frames 2'
  '2|unknown option "--fly"|--fly'
  # No display and no driver asked for: no invisible window that only plays sound.
  '1|no window could be opened|--mute --frames 2'
)

for c in "${cases[@]}"; do
  IFS='|' read -r want text args <<<"$c"
  eval "set -- $args"
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 "$sprout" --data-dir "$work/data" "$@" \
    </dev/null >"$work/out" 2>&1
  code=$?
  if [ "$code" != "$want" ]; then
    echo "FAIL [$args]: exit $code, not $want"; tail -5 "$work/out"; fail=1
  elif [ -n "$text" ] && ! grep -qF -- "$text" "$work/out"; then
    echo "FAIL [$args]: no \"$text\" in the output"; tail -5 "$work/out"; fail=1
  else
    echo "ok   [$args]"
  fi
done

# Asked for by name, the off-screen window is fine.
if ! SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software timeout 60 "$sprout" --data-dir "$work/data" --mute \
    --frames 2 >"$work/out" 2>&1; then
  echo "FAIL [SDL_VIDEODRIVER=offscreen]: exit $?"; tail -5 "$work/out"; fail=1
else
  echo "ok   [SDL_VIDEODRIVER=offscreen --mute --frames 2]"
fi
exit $fail
