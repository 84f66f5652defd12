#!/usr/bin/env bash
# Broken content: a missing picture, a missing clip, a truncated catalogue and a content folder
# that is not there. Each gives a clear log line and a game that still plays; none crashes.
#   broken_content.sh SPROUT CONTENT_DIR
set -u
sprout=$1
content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
fail=0

# run NAME CONTENT SCRIPT EXPECTED...: the run must exit 0 and its log hold every expected text.
run() {
  local name=$1 dir=$2 script=$3
  shift 3
  local log="$work/$name.log"
  printf '%b' "$script" | timeout 120 "$sprout" --content-dir "$dir" --data-dir "$work/data-$name" --mute \
    --window 960x540 --seed 3 --script - >"$log" 2>&1
  local code=$?
  if [ $code -ne 0 ]; then
    echo "FAIL $name: exit $code"; tail -20 "$log"; fail=1; return
  fi
  for want in "$@"; do
    if ! grep -qF -- "$want" "$log"; then
      echo "FAIL $name: no log line with \"$want\""; tail -20 "$log"; fail=1; return
    fi
  done
  echo "ok   $name"
}

copy() { rm -rf "$work/$1"; cp -r "$content" "$work/$1"; echo "$work/$1"; }

# The Turn game shows animal cards and speaks the target's Chinese name when a game starts.
turn='scene TurnGame\nwait 0.5\nclick Canvas/Panel/Content/StartButton\nwait 10\n'
play_more='scene HomePage\nwait 0.5\nclick Canvas/GameScroll/GameGroup/MazeTile\nwait 0.5\nclick Canvas/Panel/StartButton\nwait 1\ndump\n'

d=$(copy picture); rm -f "$d"/cards/Animal/*/*.png "$d"/tiles/pair.png
run missing-picture "$d" "scene HomePage\nwait 0.5\n${turn}${play_more}" "cards/Animal/" "tiles/pair.png" '"scene":"MazeGame"'

n=$(grep -c "tiles/pair.png" "$work/missing-picture.log")
[ "$n" = 1 ] || { echo "FAIL missing-picture: $n log lines for one missing picture"; fail=1; }

d=$(copy clip); rm -f "$d"/voice/Animal/cn/*.wav
run missing-clip "$d" "${turn}expect-log cannot be played\n${play_more}" "voice/Animal/cn/" '"scene":"MazeGame"'

# Cut in the middle of a line, as a copy that stopped half-way leaves it.
d=$(copy catalogue); head -n 40 "$content/catalogue.csv" > "$d/catalogue.csv"; printf 'Animal,2' >> "$d/catalogue.csv"
run truncated-catalogue "$d" "${turn}${play_more}" "卡片目录第" '"scene":"MazeGame"'
# Read and checked once a run, however many scenes show cards.
n=$(grep -c "卡片目录第 41 行" "$work/truncated-catalogue.log")
[ "$n" = 1 ] || { echo "FAIL truncated-catalogue: $n log lines for one bad catalogue line"; fail=1; }

run no-content-folder "$work/nowhere" "scene HomePage\nwait 0.5\n${turn}${play_more}" "content folder" "catalogue.csv" '"scene":"MazeGame"'

exit $fail
