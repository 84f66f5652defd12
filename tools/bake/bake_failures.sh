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

# A game's own rows: a wrong or missing file stops the bake naming the file and what is wrong.
mkdir -p "$tmp/game"
printf '%b' "pair\t$tmp/game\n" > "$tmp/games.txt"
good_art='tile\tFFB3C1\tFF6F91\t1F9E6\nbg\tFFD6E7\tFFF3E0\tFFC2D4\tFFA8C2\t1F388, 1F380\n'
good_say='instruction\tpei4 dui4\tPair them.\t配对\nname\tpei4 dui4\t配对\n'
while IFS='|' read -r art say why; do
  rm -f "$tmp/game/art.tsv" "$tmp/game/say.tsv"
  [ "$art" = - ] || printf '# header\n%b' "${art/GOOD/$good_art}" > "$tmp/game/art.tsv"
  [ "$say" = - ] || printf '# header\n%b' "${say/GOOD/$good_say}" > "$tmp/game/say.tsv"
  "$bake" --content "$tmp/src" --node "$node" --games "$tmp/games.txt" --out "$tmp/out6" --only cards 2> "$tmp/err6"; rc=$?
  check "game rows refused: $why" '[ $rc -ne 0 ] && grep -q "$why" "$tmp/err6"'
done <<'CASES'
-|GOOD|cannot read .*/game/art.tsv
GOOD|-|cannot read .*/game/say.tsv
tile\tFFB3C1\tFF6F91\t1F9E6\n|GOOD|art.tsv needs a tile line and a bg line
tile\tFFB3C1\tFF6F91\n|GOOD|the tile line is not tile, two colours and an emoji
tile\tFFB3C1\tFF6F91\t1F9E6\nbg\tFFD6E7\tFFF3E0\tFFC2D4\tFFA8C2\t1F388, zz\n|GOOD|the bg line has " zz", not an emoji
tile\tFFB3C1\tFF6F9G\t1F9E6\nbg\tFFD6E7\tFFF3E0\tFFC2D4\tFFA8C2\t1F388\n|GOOD|the tile line is not tile
GOOD\nshadow\t000000\n|GOOD|unknown line "shadow"
GOOD|name\tpei4 dui4\t配对\n|say.tsv needs an instruction line and a name line
GOOD|instruction\tpei4 dui4\nname\tpei4 dui4\t配对\n|the instruction line needs its Mandarin and its English
CASES
"$bake" --content "$tmp/src" --node "$node" --out "$tmp/out8" 2> "$tmp/err8"; rc=$?
check "a whole bake without the game list is refused" '[ $rc -eq 2 ] && grep -q "needs the game list" "$tmp/err8"'
"$bake" --content "$tmp/src" --node "$node" --games "$tmp/games.txt" --only games --out "$tmp/out9" 2> "$tmp/err9"; rc=$?
check "the games alone need the bake they go over" '[ $rc -eq 2 ] && grep -q "base DIR" "$tmp/err9"'
printf '%b' "pair $tmp/game\n" > "$tmp/games.txt"
"$bake" --content "$tmp/src" --node "$node" --games "$tmp/games.txt" --out "$tmp/out7" --only cards 2> "$tmp/err7"; rc=$?
check "a game list line without its folder is refused" '[ $rc -ne 0 ] && grep -q "is not name<TAB>folder" "$tmp/err7"'

echo "$pass passed, $fail failed"
[ $fail -eq 0 ]
