#!/usr/bin/env bash
# The page joins a class: the real class server on a port of its own (so another origin than the
# page's) over a throwaway PostgreSQL cluster, a teacher with a child and a join code; the page
# joins from its corner, the child looks at the Read cards, and the teacher's page shows it. Under
# server/tests/class_tests.sh (which makes the cluster), from tools/web.sh --check.
#   class_check.sh PAGE_URL OUT_DIR
set -euo pipefail
page=$1 out=$2
bin=$SPROUT_CLASS_BIN
work=$SPROUT_CLASS_WORK/web
mkdir -p "$work" "$out"
origin=${page%/}
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
echo 'web-test-password' | "$bin" teacher webtest --class Bees >/dev/null
"$bin" serve --port "$port" --dev-http --origin "$origin" >"$work/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do (echo >/dev/tcp/127.0.0.1/$port) 2>/dev/null && break; sleep 0.05; done
base=http://127.0.0.1:$port
. server/tests/teacher.sh
teacher_class "$base" webtest web-test-password '{"name":"Lily","picture":"cards/Animal/1/1"}'
fail() { echo "FAILED: $1"; tail -20 "$work/server.log"; exit 1; }
# The preflight is answered for the page's origin, exactly, and for no other.
allowed() {
  curl -s -o /dev/null -D - -X OPTIONS -H "Origin: $1" -H "Access-Control-Request-Method: POST" \
    -H "Access-Control-Request-Headers: authorization, content-type" "$base/api/push" |
    tr -d '\r' | sed -n 's/^[Aa]ccess-[Cc]ontrol-[Aa]llow-[Oo]rigin: //p'
}
[ "$(allowed "$origin")" = "$origin" ] || fail "the server answers the page's origin ($origin) with CORS"
[ -z "$(allowed "http://127.0.0.1:1")" ] || fail "the server answers another origin with CORS"
echo "ok: CORS for the page's origin only"
(cd tools/web && SPROUT_CLASS_COOKIE=$cookie SPROUT_CLASS_CHILD=$kid node check.js "$page" "$out" --class "$base" "$code") || fail "the page's class check"
games=$(curl -s -b "$cookie" "$base/api/children/$kid" | j '["games"].__len__()')
[ "$games" -ge 1 ] || fail "the teacher's page shows the page's round ($games games)"
echo "ok: the teacher's page shows $games game(s) for Lily, played in the page"
