#!/usr/bin/env bash
# Screenshots of every screen and panel listed in tools/screens.txt, into docs/screens/, in a real
# window under Xvfb. `bash tools/screens.sh [NAME...]` takes only the named ones.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$root/build/sprout"
out="$root/docs/screens"
[ -x "$bin" ] || { echo "build first: $bin is missing" >&2; exit 1; }
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
status=0
while IFS='|' read -r name scene steps; do
  name="$(echo "$name" | xargs)"
  [ -z "$name" ] || [ "${name:0:1}" = "#" ] && continue
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  scene="$(echo "$scene" | xargs)"
  script="$data/$name.txt"
  {
    echo "scene $scene"
    echo "wait 1"
    echo "$steps" | tr ';' '\n' | sed 's/^ *//'
    echo "wait 0.5"
    echo "screenshot $out/$name.png"
    echo "quit"
  } > "$script"
  rm -rf "$data/run" && mkdir -p "$data/run"
  if xvfb-run -a -s "-screen 0 1920x1080x24" "$bin" --window 1920x1080 --mute --seed 3 --data-dir "$data/run" \
      --script "$script" > "$data/$name.log" 2>&1; then
    echo "$name.png"
  else
    echo "$name: failed, see below" >&2
    tail -5 "$data/$name.log" >&2
    status=1
  fi
done < "$root/tools/screens.txt"
exit $status
