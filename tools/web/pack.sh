#!/usr/bin/env bash
# Packs the baked content for the page: font subsets, denser pictures and sounds, two packages
# (what the intro and home page need first, then everything else), the program, the
# page, its manifest, icons and offline worker, all in SITE.
#   tools/web/pack.sh CONTENT PROGRAM_DIR SITE
# Pictures and sounds keep the names the game asks for; the decoders go by the bytes, not by the
# file name, so a .png may hold JPEG bytes and a .wav Ogg Vorbis where those are smaller.
set -euo pipefail
cd "$(dirname "$0")/../.."
CONTENT=$1 PROGRAM=$2 SITE=$3
WEB=tools/web
WORK=$PWD/build-web/pack
JOBS=${SPROUT_JOBS:-8}
CARD_SIDE=320   # cards are drawn at most about 340 logical pixels wide; 320 keeps the site under 15 MB
rm -rf "$WORK" "$SITE"
mkdir -p "$WORK/first/fonts" "$WORK/first/content" "$WORK/rest/content" "$SITE/content/video"

# Fonts: only the characters Sprout shows.
python3 $WEB/chars.py content app common games shell engine "$CONTENT" >"$WORK/chars.txt"
for w in Regular Bold; do
  pyftsubset "/usr/share/fonts/opentype/noto/NotoSansCJK-$w.ttc" --font-number=2 \
    --text-file="$WORK/chars.txt" --output-file="$WORK/first/fonts/$w.otf" --no-hinting --layout-features=''
done

# Which package a file goes to: what the intro and the home page show comes first (first.txt);
# the rest loads while the intro plays.
(cd "$CONTENT" && find . -type f ! -name stamp ! -path './video/*' ! -path './fonts/*' | sed 's|^\./||') >"$WORK/files.txt"
mapfile -t first < <(grep -v '^#' $WEB/first.txt | grep .)
while read -r f; do
  pkg=rest
  for pattern in "${first[@]}"; do
    # shellcheck disable=SC2053  # the pattern is a glob on purpose
    [[ $f == $pattern ]] && pkg=first && break
  done
  mkdir -p "$WORK/$pkg/content/$(dirname "$f")"
  echo "$pkg $f"
done <"$WORK/files.txt" >"$WORK/plan.txt"

export CONTENT WORK CARD_SIDE
# One file: pictures become the smaller of their PNG, an 8-bit PNG (where alpha is needed or the
# picture has few colours) and a JPEG (opaque ones); sounds become Ogg Vorbis when that is smaller.
convert_one() {
  local pkg=$1 f=$2 src="$CONTENT/$2" dst="$WORK/$1/content/$2" tmp
  tmp=$(mktemp -d)
  case $f in
    *.png)
      local in=$src
      if [[ $f == cards/* ]]; then
        convert "$src" -resize "${CARD_SIDE}x${CARD_SIDE}>" "$tmp/s.png"
        in=$tmp/s.png
      fi
      cp "$in" "$tmp/best"
      if pngquant --quality 70-95 --speed 3 --strip -f -o "$tmp/q.png" "$in" 2>/dev/null &&
        [ "$(stat -c %s "$tmp/q.png")" -lt "$(stat -c %s "$tmp/best")" ]; then cp "$tmp/q.png" "$tmp/best"; fi
      if [ "$(identify -format '%[opaque]' "$in")" = True ]; then
        convert "$in" -quality 85 -sampling-factor 4:2:0 -strip "JPEG:$tmp/j.jpg"
        [ "$(stat -c %s "$tmp/j.jpg")" -lt "$(stat -c %s "$tmp/best")" ] && cp "$tmp/j.jpg" "$tmp/best"
      fi
      cp "$tmp/best" "$dst"
      ;;
    *.wav)
      # Voices are speech: a lower quality is enough for them; sounds keep more.
      local q=3
      [[ $f == voice/* ]] && q=1
      if ffmpeg -v error -y -i "$src" -c:a libvorbis -q:a "$q" -f ogg "$tmp/o.ogg" &&
        [ "$(stat -c %s "$tmp/o.ogg")" -lt "$(stat -c %s "$src")" ]; then cp "$tmp/o.ogg" "$dst"; else cp "$src" "$dst"; fi
      ;;
    *) cp "$src" "$dst" ;;
  esac
  rm -rf "$tmp"
}
export -f convert_one
xargs -P "$JOBS" -L 1 bash -c 'convert_one "$0" "$1"' <"$WORK/plan.txt"

# Packages for the program's file system: /content and /fonts.
PACKAGER=/usr/share/emscripten/tools/file_packager.py
python3 $PACKAGER "$SITE/first.data" --preload "$WORK/first/content@/content" "$WORK/first/fonts@/fonts" \
  --js-output="$SITE/first.js" --no-node >/dev/null 2>&1
python3 $PACKAGER "$SITE/rest.data" --preload "$WORK/rest/content@/content" \
  --js-output="$SITE/rest.js" --no-node >/dev/null 2>&1
cp "$CONTENT"/video/* "$SITE/content/video/"
cp "$PROGRAM/sprout.js" "$PROGRAM/sprout.wasm" "$SITE/"
cp $WEB/page/* "$SITE/"

# The picture behind the loading bar: the intro's own scene with the sprout on it, small.
convert "$CONTENT/bg/intro.png" -resize 960x540 \( "$CONTENT/tiles/pair.png" -resize 200x200 \) \
  -gravity center -composite -quality 70 -sampling-factor 4:2:0 -strip "JPEG:$SITE/splash.jpg"

# The page counts the bytes of each download against these sizes (a compressing server's own
# length is of other bytes).
python3 - "$SITE" <<'PY'
import json, os, sys
site = sys.argv[1]
sizes = {f: os.path.getsize(os.path.join(site, f)) for f in ("sprout.wasm", "first.data", "rest.data")}
path = os.path.join(site, "index.html")
text = open(path).read().replace("__SIZES__", json.dumps(sizes, sort_keys=True))
open(path, "w").write(text)
PY

# Icons from the home page's own art.
icon_src="$CONTENT/tiles/pair.png"
for s in 192 512; do
  convert -size ${s}x${s} xc:'#fff6e0' \( "$icon_src" -resize $((s * 80 / 100))x$((s * 80 / 100)) \) \
    -gravity center -composite "$WORK/icon-$s.png"
  pngquant --quality 70-95 --strip -f -o "$SITE/icon-$s.png" "$WORK/icon-$s.png" 2>/dev/null ||
    cp "$WORK/icon-$s.png" "$SITE/icon-$s.png"
done

# The offline worker caches every file of this build, under a name that changes with them.
(cd "$SITE" && find . -type f ! -name sw.js | sed 's|^\./||' | sort) >"$WORK/site-files.txt"
version=$(cd "$SITE" && sort "$WORK/site-files.txt" | xargs sha256sum | sha256sum | cut -c1-16)
python3 - "$SITE/sw.js" "$version" "$WORK/site-files.txt" <<'PY'
import json, sys
path, version, listing = sys.argv[1], sys.argv[2], sys.argv[3]
files = ["./"] + [l.strip() for l in open(listing) if l.strip()]
text = open(path).read().replace("__VERSION__", version).replace("__FILES__", json.dumps(files))
open(path, "w").write(text)
PY
echo "web pack: $(du -sb "$SITE" | cut -f1) bytes in $SITE"
