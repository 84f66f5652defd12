#!/usr/bin/env bash
# Writes a contact sheet of every card in every style into docs/cards/ (one PNG per type, and
# the counting faces of the numbers): cards at 250 px on the white card, names under each.
# Bakes first when the content is not current.   usage: tools/contact_sheets.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j8 --target content
"$build/tools/bake/sprout_bake" --content content --node tools/bake/node_modules --out "$build/content" \
  --sheets docs/cards
