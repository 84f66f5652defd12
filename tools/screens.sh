#!/usr/bin/env bash
# Screenshots of the real window, one driver script a screen: each game's screen.txt in its
# folder (the build's game list, build/games.txt) and the shell's tools/screens/NAME.txt.
#   bash tools/screens.sh            every script
#   bash tools/screens.sh puzzle     only those named
# In a script, @OUT@ stands for the output folder (docs/screens, or $SCREENS_OUT); a first line
# "# monkey N SCENE" has the monkey play first in the same data folder; "# roster N" gives the
# tablet a class of N more children, as a sync would merge them. Each script runs
# under Xvfb at 1920 x 1080 with a fixed seed, muted, in a fresh data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${SCREENS_OUT:-docs/screens}"
bin="${SPROUT_BIN:-build/sprout}"
[ -x "$bin" ] || { echo "no $bin: build first (bash tools/test.sh)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: bash tools/setup.sh installs it" >&2; exit 1; }
list="$(dirname "$bin")/games.txt"
[ -f "$list" ] || { echo "no $list: configure the build first (bash tools/test.sh)" >&2; exit 1; }
mkdir -p "$out"
declare -A scripts
order=()
while IFS=$'\t' read -r game folder; do
  scripts[$game]="$folder/screen.txt"
  order+=("$game")
done < "$list"
for f in tools/screens/*.txt; do
  scripts[$(basename "$f" .txt)]="$f"
  order+=("$(basename "$f" .txt)")
done
names=("$@")
[ ${#names[@]} -eq 0 ] && names=("${order[@]}")
status=0
for name in "${names[@]}"; do
  script="${scripts[$name]:-tools/screens/$name.txt}"
  [ -f "$script" ] || { echo "no script $script" >&2; status=1; continue; }
  data="$(mktemp -d)"
  sed "s|@OUT@|$(realpath "$out")|g" "$script" > "$data/script.txt"
  # A first line "# monkey N SCENE" lets the busy child play N events first, so pages of what a
  # child did have something to show.
  read -r _ directive events from < <(head -1 "$script") || true
  if [ "${directive:-}" = roster ]; then
    # The first start makes the file; the class's children go in beside its own child.
    printf 'quit\n' > "$data/first.txt"
    "$bin" --headless --mute --seed 1 --data-dir "$data" --script "$data/first.txt" > "$data/first.log" 2>&1 ||
      { echo "$name: the first start failed" >&2; status=1; }
    sqlite3 "$(ls "$data"/*/results.db "$data"/results.db 2>/dev/null | head -1)" \
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $events)
       INSERT INTO children(name, picture, created, uid, updated_at, deleted)
       SELECT '孩子' || i, 'cards/Animal/1/' || (i % 4), 1798000000, lower(hex(randomblob(16))), 1798000000, 0 FROM n" ||
      { echo "$name: the roster did not go in" >&2; status=1; }
  fi
  if [ "${directive:-}" = monkey ]; then
    "$bin" --headless --mute --seed 1 --monkey "$events" --scene "$from" --data-dir "$data" > "$data/monkey.txt" 2>&1 ||
      { echo "$name: the monkey failed" >&2; status=1; }
  fi
  if xvfb-run -a -s "-screen 0 1920x1080x24" "$bin" --window 1920x1080 --mute --seed 1 \
      --data-dir "$data" --script "$data/script.txt" > "$data/log.txt" 2>&1; then
    grep '^screenshot ' "$data/log.txt" || true
  else
    echo "$name: the script failed:" >&2
    grep -v '^ALSA' "$data/log.txt" | tail -5 >&2
    status=1
  fi
  rm -rf "$data"
done
exit $status
