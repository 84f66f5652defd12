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

# name|driver commands (";" separates lines): the scene as built, then as a game has started.
cases=(
  "Intro|scene Intro;wait 0.5"
  "HomePage|scene HomePage;wait 1"
  "PairGame|scene PairGame;wait 1"
  "PairGame.started|scene PairGame;wait 1;click Canvas/Menu/Panel/StartButton;wait 3"
  "MazeGame|scene MazeGame;wait 1"
  "MazeGame.started|scene MazeGame;wait 1;click Canvas/Panel/StartButton;wait 3"
  "FindGame|scene FindGame;wait 1"
  "FindGame.started|scene FindGame;wait 1;click Canvas/SetPanel/Panel/StartButton;wait 3"
  "LinkGame|scene LinkGame;wait 1"
  "LinkGame.started|scene LinkGame;wait 1;click Canvas/Panel/StartButton;wait 3"
  "ColorGame|scene ColorGame;wait 1"
  "ColorGame.started|scene ColorGame;wait 1;click Canvas/SetUpPanel/StartButton;wait 3"
  "ReadGame|scene ReadGame;wait 1"
  "ReadGame.started|scene ReadGame;wait 1;click Canvas/SetUpPanel/StartButton;wait 3"
  "TurnGame|scene TurnGame;wait 1"
  "TurnGame.started|scene TurnGame;wait 1;click Canvas/Panel/Content/StartButton;wait 3"
  "WriteGame|scene WriteGame;wait 1"
  "WriteGame.started|scene WriteGame;wait 1;click Canvas/Panel/Content/StartButton;wait 3"
  "WriteGame.settings|scene WriteGame;wait 1;click Canvas/Panel/Content/StartButton;wait 3;click Canvas/PauseButton;wait 1;click Canvas/PausePanel/Content/SettingsButton;wait 1"
  "TurnGame.settings|scene TurnGame;wait 1;click Canvas/Panel/Content/StartButton;wait 6;click Canvas/PauseButton;wait 1;click Canvas/PausePanel/Content/SettingsButton;wait 1"
  "PuzzleGame|scene PuzzleGame;wait 1"
  "PuzzleGame.started|scene PuzzleGame;wait 1;click Canvas/Panel/Content/StartButton;wait 3"
  "PuzzleGame.settings|scene PuzzleGame;wait 1;click Canvas/Panel/Content/StartButton;wait 3;click Canvas/PauseButton;wait 1;click Canvas/PausePanel/Content/SettingsButton;wait 1"
  "LinkGame.settings|scene LinkGame;wait 1;click Canvas/Panel/StartButton;wait 3;click Canvas/ToolBar/PauseButton;wait 1;click Canvas/PauseMask/Box/SettingsButton;wait 1"
  "MazeGame.settings|scene MazeGame;wait 1;click Canvas/Panel/StartButton;wait 3;click Canvas/GameButtons/PauseButton;wait 1;click Canvas/PausePanel/Content/MenuButton;wait 1"
)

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
