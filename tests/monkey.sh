#!/usr/bin/env bash
# The monkey starts where a child starts (the intro), and reaches every game about as often: the
# home page's last tiles, scrolled into view first, as often as its first ones.
#   monkey.sh SPROUT
set -u
sprout=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$sprout" --headless --monkey 20000 --seed 1 --data-dir "$work" >"$work/out" 2>"$work/err" || {
  echo "FAIL: the monkey stopped with exit $?"; tail -20 "$work/err"; exit 1
}
cat "$work/out"
fail=0
grep -q "events from Intro" "$work/out" || { echo "FAIL: the monkey did not start in the intro"; fail=1; }
visits=$(grep -o '[A-Za-z]*Game=[0-9]*' "$work/out")
[ "$(echo "$visits" | wc -l)" -ge 2 ] || { echo "FAIL: no game scenes in the summary"; exit 1; }
max=$(echo "$visits" | cut -d= -f2 | sort -n | tail -1)
for v in $visits; do
  if [ $(( ${v#*=} * 2 )) -lt "$max" ]; then
    echo "FAIL: ${v%=*} entered ${v#*=} times, under half of the most entered game ($max)"; fail=1
  fi
done
exit $fail
