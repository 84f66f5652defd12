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

# A wrong line in cards.tsv stops the bake with its line number and what is wrong with it.
printf 'Animal,0,小狗,dog' > "$tmp/src/catalogue.csv"
while IFS='|' read -r line why; do
  printf '# header\n%b\n' "$line" > "$tmp/src/cards.tsv"
  "$bake" --content "$tmp/src" --node "$node" --out "$tmp/out4" --only cards 2> "$tmp/err4"; rc=$?
  check "cards.tsv refused: $why" '[ $rc -ne 0 ] && grep -q "cards.tsv line 2: .*$why" "$tmp/err4"'
done <<'CASES'
Animal\t0\tdog\t1F415\t\t\t4=noto:1F415|the group is 1, 2, 3 or \*
Animal\t0\tdog\t1F415\t\t\t2=emojione:1F415|the source is twemoji, openmoji, noto or drawn
Animal\t0\tdog\t1F415\t\t\t2=drawn:unicorn|no drawing named
Animal\t0\tdog\t1F415\t\t\t*=@3|the scale is a number from 0.2 to 1
Animal\t0\tdog\t1F415\t\t\t2=1F4G5|is not a code point
Animal\t0\tdog\t1F4Z5\t\t|is not a code point
Animal\tx\tdog\t1F415\t\t|the id is not a number
CASES

# An override draws that group from its own source; the others keep the card's emoji.
printf '# header\nAnimal\t0\tdog\t1F415\t\t\t2=noto:1F408; 3=@0.5\n' > "$tmp/src/cards.tsv"
"$bake" --content "$tmp/src" --node "$node" --out "$tmp/out5" --only cards 2> "$tmp/err5"; rc=$?
check "a card with style overrides bakes" '[ $rc -eq 0 ] && grep -q " 0 placeholders" "$tmp/out5/stamp"'
check "the overridden group differs from the plain bake" '! cmp -s "$tmp/out5/cards/Animal/2/0.png" "$tmp/out2/cards/Animal/2/0.png"'
check "the group without an override is the plain bake" 'cmp -s "$tmp/out5/cards/Animal/1/0.png" "$tmp/out2/cards/Animal/1/0.png"'

echo "$pass passed, $fail failed"
[ $fail -eq 0 ]
