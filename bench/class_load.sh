#!/usr/bin/env bash
# Load on the class server: simulated tablets on loopback, each pushing 100 rows in bursts and
# pulling the roster after each, one server process restarted once half-way, a throwaway
# PostgreSQL cluster. Figures go to bench/README.md by hand.
#   bash bench/class_load.sh [TABLETS ...]     (default 1000; "100 1000 5000" for the growth)
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/sprout-class ] && [ -x build/server/tests/class_load ] ||
  cmake --build build --target sprout-class class_load >/dev/null
runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(1000)
for n in "${runs[@]}"; do
  work=$(mktemp -d /tmp/sprout-class-load.XXXXXX)
  port=$((20000 + RANDOM % 12000))
  bash server/pg_cluster.sh init "$work" >/dev/null
  export PGPASSFILE=$work/pgpass SPROUT_CLASS_PG=$(cat "$work/pg.url")
  # The server runs in a loop: when the load stops it half-way, it starts again at once.
  (
    while [ ! -f "$work/done" ]; do
      build/sprout-class serve --port "$port" --dev-http --join-limit 1000000 --threads "${SPROUT_CLASS_THREADS:-16}" >>"$work/server.log" 2>&1 &
      echo $! > "$work/server.pid"
      wait $! || true
    done
  ) &
  loop=$!
  for _ in $(seq 1 100); do (echo >/dev/tcp/127.0.0.1/$port) 2>/dev/null && break; sleep 0.05; done
  echo "== $n tablets"
  status=0
  build/server/tests/class_load --tablets "$n" --rows 100 --bursts 4 --workers "${SPROUT_CLASS_CLIENTS:-24}" --server "http://127.0.0.1:$port" \
    --server-pid-file "$work/server.pid" \
    --restart "kill \$(cat $work/server.pid)" || status=$?
  touch "$work/done"
  kill "$(cat "$work/server.pid")" 2>/dev/null || true
  wait $loop 2>/dev/null || true
  bash server/pg_cluster.sh stop "$work" >/dev/null || true
  rm -rf "$work"
  [ $status = 0 ] || exit $status
done
