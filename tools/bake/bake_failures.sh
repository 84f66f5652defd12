#!/usr/bin/env bash
# The bake's failure paths: a missing source package stops it with the package's name; a broken
# single card is logged and gets a placeholder, and the rest of the bake goes on.
set -u
bake="$1"; node="$2"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
fail=0; pass=0
check() { if eval "$2"; then pass=$((pass+1)); else echo "FAIL: $1"; fail=$((fail+1)); fi; }

mkdir -p "$tmp/src"
printf 'Animal,0,小狗,dog\nAnimal,1,小猫,cat\nFruit,0,苹果,apple' > "$tmp/src/catalogue.csv"
printf 'Animal\t0\tdog\t1F415\t\t\nAnimal\t1\tcat\tFFFFF\t\t\nFruit\t0\tapple\t1F34E\t\t\n' > "$tmp/src/cards.tsv"
: > "$tmp/src/colors.txt"

"$bake" --content "$tmp/src" --node "$tmp/no_node_modules" --out "$tmp/out1" 2> "$tmp/err1"; rc=$?
check "missing npm sources stop the bake" '[ $rc -ne 0 ]'
check "the message names the npm package" 'grep -q "@twemoji/svg" "$tmp/err1"'
check "no stamp after a failed bake" '[ ! -e "$tmp/out1/stamp" ]'

"$bake" --content "$tmp/src" --node "$node" --out "$tmp/out2" --only cards 2> "$tmp/err2"; rc=$?
check "a broken card does not stop the bake" '[ $rc -eq 0 ]'
check "the broken card is logged" 'grep -q "Animal/1/1.png (cat).*placeholder" "$tmp/err2"'
check "the broken card still has all its pictures" '[ -s "$tmp/out2/cards/Animal/1/1.png" ] && [ -s "$tmp/out2/cards/Animal/3/1.png" ]'
check "the good cards are baked" '[ -s "$tmp/out2/cards/Animal/2/0.png" ] && [ -s "$tmp/out2/voice/Fruit/cn/0.wav" ]'
check "the stamp counts the placeholders" 'grep -q " 3 placeholders" "$tmp/out2/stamp"'

printf 'Animal,0,小狗,dog\n' > "$tmp/src/catalogue.csv"
"$bake" --content "$tmp/src" --node "$node" --out "$tmp/out3" --only cards 2> "$tmp/err3"; rc=$?
check "a catalogue that ends with a line feed is refused" '[ $rc -ne 0 ] && grep -q "line feed" "$tmp/err3"'

echo "$pass passed, $fail failed"
[ $fail -eq 0 ]
