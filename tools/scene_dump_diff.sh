#!/usr/bin/env bash
# Records every scene's tree in a few states, or compares the trees now with a recording:
#   tools/scene_dump_diff.sh record DIR     (before a change)
#   tools/scene_dump_diff.sh compare DIR    (after it; exit 1 and a diff when a tree differs)
# Each state is kept twice: the driver's `dump` JSON and the scene_tree listing, which adds
# templates, components, colours, sorting orders and text looks. Build first (sprout, scene_tree).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}; dir=${2:-}
if [[ "$mode" != record && "$mode" != compare ]] || [[ -z "$dir" ]]; then
  echo "usage: $0 record|compare DIR" >&2; exit 2
fi
sprout=build/sprout; tree=build/tools/scene_tree/scene_tree
for b in "$sprout" "$tree"; do [[ -x $b ]] || { echo "$b is not built" >&2; exit 2; }; done

# name|driver commands (";" separates lines): the scene as built, then as a game has started
# (its start as its screen script presses it), for every game of the build's list.
cases=(
  "Intro|scene Intro;wait 0.5"
  "HomePage|scene HomePage;wait 1"
)
[[ -f build/games.txt ]] || { echo "build/games.txt is missing: configure the build" >&2; exit 2; }
while IFS=$'\t' read -r _ folder; do
  scene=$(sed -n 's/^scene //p' "$folder/screen.txt" | head -1)
  start=$(grep -m1 -E '^(click|touch-click) .*StartButton' "$folder/screen.txt" || true)
  [[ -n $scene ]] || { echo "$folder/screen.txt names no scene" >&2; exit 2; }
  cases+=("$scene|scene $scene;wait 1")
  [[ -n $start ]] && cases+=("$scene.started|scene $scene;wait 1;$start;wait 3")
done < build/games.txt

out=$dir; [[ $mode == compare ]] && out=$(mktemp -d)
mkdir -p "$out"
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
for c in "${cases[@]}"; do
  name=${c%%|*}; script=$(tr ';' '\n' <<<"${c#*|}")
  printf '%s\ndump\n' "$script" | SPROUT_DATA_DIR="$data" "$sprout" --headless --script - --seed 1 >"$out/$name.json" 2>/dev/null
  printf '%s\n' "$script" | "$tree" - 1 >"$out/$name.tree" 2>/dev/null
done
[[ $mode == record ]] && { echo "recorded ${#cases[@]} states in $dir"; exit 0; }

status=0
for f in "$dir"/*.json "$dir"/*.tree; do
  b=$(basename "$f")
  if cmp -s "$f" "$out/$b"; then echo "same     $b"; else echo "DIFFERS  $b"; status=1; fi
done
if [[ $status != 0 ]]; then
  for f in "$dir"/*.tree; do
    b=$(basename "$f"); cmp -s "$f" "$out/$b" || diff -u "$f" "$out/$b" | head -40
  done
fi
rm -rf "$out"
exit $status
