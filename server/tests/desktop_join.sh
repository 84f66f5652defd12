#!/usr/bin/env bash
# The desktop program joins a class from the parents' corner, as a parent would: the server's
# address and the teacher's code typed in; then a child plays a puzzle and the game reaches the
# teacher's page. Under Xvfb with the real window, so waits are real time.
#   desktop_join.sh SPROUT_CLASS_BIN SPROUT_BIN [SCREENS_DIR]   (under class_tests.sh)
set -euo pipefail
bin=$1 sprout=$2 shots=${3:-}
work=$SPROUT_CLASS_WORK/desktop
mkdir -p "$work/data"
port=$((20000 + RANDOM % 12000))
echo 'desktop-test-password' | "$bin" teacher desktoptest --class Bees >/dev/null
"$bin" serve --port $port --dev-http >"$work/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do (echo >/dev/tcp/127.0.0.1/$port) 2>/dev/null && break; sleep 0.05; done
base=http://127.0.0.1:$port
. "$(dirname "$0")/teacher.sh"
teacher_class "$base" desktoptest desktop-test-password '{"name":"Lily","picture":"cards/Animal/1/1"}'
shot() { [ -n "$shots" ] && echo "screenshot $shots/$1" || true; }
cat >"$work/script.txt" <<SCRIPT
scene ParentsCorner
wait 0.5
click Canvas/ClassButton
wait 0.2
type 127.0.0.1:$port
click Canvas/ClassUI/Content/Code/Tap
type ${code,,}
$(shot corner_class_typed.png)
click Canvas/ClassUI/Content/JoinButton
wait 3
expect-log 加入班级: Bees
$(shot corner_class_joined.png)
click Canvas/ClassUI/Content/CloseButton
wait 2
scene PuzzleGame
wait 0.5
toggle Canvas/Panel/Content/LevelGroup/Level_1 on
click Canvas/Panel/Content/StartButton
wait 0.5
touch-drag Canvas/Pieces/Piece_1 710 660 0.4
touch-drag Canvas/Pieces/Piece_2 1210 660 0.4
touch-drag Canvas/Pieces/Piece_3 710 340 0.4
touch-drag Canvas/Pieces/Piece_4 1210 340 0.4
wait 2.5
expect-log 拼图完成
quit
SCRIPT
# The roster's child is the one who plays: the first sync brings Lily, the corner makes her current.
sed -i "s|^scene PuzzleGame|scene ParentsCorner\nwait 0.5\nclick Canvas/Children/Child_2\nwait 0.3\nscene PuzzleGame|" "$work/script.txt"
xvfb-run -a -s "-screen 0 1920x1080x24" "$sprout" --window 1920x1080 --mute --seed 1 --data-dir "$work/data" \
  --script "$work/script.txt" >"$work/log.txt" 2>&1 || { tail -30 "$work/log.txt"; echo "desktop_join: the program failed"; exit 1; }
games=$(curl -s -b "$cookie" $base/api/children/$kid | j '["games"].__len__()')
echo "the teacher's page shows $games game(s) for Lily"
[ "$games" -ge 1 ] || { tail -20 "$work/log.txt"; echo "desktop_join: FAILED"; exit 1; }
# The device token: in its own file that only the user can read, not in the results file a parent
# copies, not in the log.
tokenfile=$(find "$work/data" -name class_token | head -1)
[ -n "$tokenfile" ] || { echo "desktop_join: FAILED: no class_token file"; exit 1; }
[ "$(stat -c %a "$tokenfile")" = 600 ] || { echo "desktop_join: FAILED: class_token is mode $(stat -c %a "$tokenfile")"; exit 1; }
token=$(head -c 64 "$tokenfile")
for f in "$(dirname "$tokenfile")"/results.db* "$work/log.txt"; do
  if grep -qa "$token" "$f"; then echo "desktop_join: FAILED: the token is in $f"; exit 1; fi
done
echo "the device token is only in its own file (mode 600)"
echo "desktop_join: passed"
