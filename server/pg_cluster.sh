#!/usr/bin/env bash
# A private PostgreSQL cluster in a folder, for the class server and its tests:
#   pg_cluster.sh init DIR [PORT]   makes DIR/pg (loopback only, a generated password)
#   pg_cluster.sh start|stop|restart|status DIR
# After init, DIR/pg.url is the server's database address and DIR/pgpass holds its password
# (mode 600, for libpq's PGPASSFILE); the password is never on a command line.
# PostgreSQL refuses to run as root: as root the cluster belongs to the "postgres" user (or nobody).
set -euo pipefail
cmd=${1:?usage: pg_cluster.sh init|start|stop|restart|status DIR [PORT]}
dir=${2:?usage: pg_cluster.sh init|start|stop|restart|status DIR [PORT]}
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -n "$PGBIN" ] || { echo "pg_cluster: PostgreSQL is not installed (tools/setup.sh installs it)" >&2; exit 1; }

owner=$(id -un)
as_owner() { "$@"; }
if [ "$(id -u)" = 0 ]; then
  owner=postgres
  id postgres >/dev/null 2>&1 || owner=nobody
  as_owner() { runuser -u "$owner" -- "$@"; }
fi

free_port() {
  local p
  for _ in $(seq 1 50); do
    p=$((20000 + RANDOM % 12000))  # below the ephemeral range, where clients' ports come from
    (echo >/dev/tcp/127.0.0.1/$p) 2>/dev/null || { echo $p; return; }
  done
  echo "pg_cluster: no free port" >&2
  exit 1
}

case $cmd in
  init)
    if [ -f "$dir/pg/PG_VERSION" ]; then echo "pg_cluster: $dir/pg exists"; exit 0; fi
    port=${3:-$(free_port)}
    mkdir -p "$dir"
    chmod 755 "$dir"
    mkdir -p "$dir/pg"
    chown "$owner" "$dir/pg" 2>/dev/null || true
    chmod 700 "$dir/pg"
    password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
    pwfile=$(mktemp)
    printf '%s\n' "$password" > "$pwfile"
    chown "$owner" "$pwfile" 2>/dev/null || true
    as_owner "$PGBIN/initdb" -D "$dir/pg" -U sprout --pwfile="$pwfile" --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
      { rm -f "$pwfile"; cat "$dir/initdb.log" >&2; exit 1; }
    rm -f "$pwfile"
    # Loopback only, no socket file: nothing outside this machine reaches the database.
    cat >> "$dir/pg/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = ''
max_connections = 200
shared_buffers = 128MB
fsync = on
CONF
    umask 077
    printf '127.0.0.1:%s:*:sprout:%s\n' "$port" "$password" > "$dir/pgpass"
    printf 'postgresql://sprout@127.0.0.1:%s/sprout?connect_timeout=5\n' "$port" > "$dir/pg.url"
    "$0" start "$dir"
    PGPASSFILE="$dir/pgpass" "$PGBIN/createdb" -h 127.0.0.1 -p "$port" -U sprout sprout
    echo "pg_cluster: made $dir/pg on 127.0.0.1:$port"
    ;;
  start)
    as_owner "$PGBIN/pg_ctl" -D "$dir/pg" -l "$dir/pg/server.log" -w -t 60 start >/dev/null
    ;;
  stop)
    as_owner "$PGBIN/pg_ctl" -D "$dir/pg" -m fast -w -t 60 stop >/dev/null
    ;;
  restart)
    as_owner "$PGBIN/pg_ctl" -D "$dir/pg" -l "$dir/pg/server.log" -m fast -w -t 60 restart >/dev/null
    ;;
  status)
    as_owner "$PGBIN/pg_ctl" -D "$dir/pg" status
    ;;
  *)
    echo "pg_cluster: unknown command $cmd" >&2
    exit 2
    ;;
esac
