#!/usr/bin/env bash
# The class server in one command: installs what is missing, builds sprout-class, makes a private
# PostgreSQL cluster in a data folder (loopback only, a generated password) and serves the
# teacher's page and the tablets on http://127.0.0.1:8090.
#   bash tools/class.sh [--pg URL] [--data DIR] [--port N] [--origin URL] [--teacher LOGIN]
#     --pg URL        use an existing PostgreSQL (the password from ~/.pgpass or PGPASSFILE)
#     --data DIR      where the private cluster lives (default /var/lib/sprout-class as root,
#                     ~/.local/share/sprout-class otherwise)
#     --origin URL    the address the Sprout web page is served from, for its sync (CORS)
#     --teacher LOGIN make (or give a new password to) a teacher and stop; the password is read
#                     from the terminal, or made and printed when none is typed
# Anything after -- goes to "sprout-class serve" as it is (--host, --trust-proxy, --threads ...).
set -euo pipefail
cd "$(dirname "$0")/.."
pg="" port=8090 origin="" teacher=""
if [ "$(id -u)" = 0 ]; then data=/var/lib/sprout-class; else data=${XDG_DATA_HOME:-$HOME/.local/share}/sprout-class; fi
extra=()
while [ $# -gt 0 ]; do
  case $1 in
    --pg) pg=$2; shift 2 ;;
    --data) data=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --origin) origin=$2; shift 2 ;;
    --teacher) teacher=$2; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    *) echo "class: unknown option $1 (see the top of tools/class.sh)" >&2; exit 2 ;;
  esac
done

bash tools/setup.sh >/dev/null
if [ ! -x build/sprout-class ] || [ -n "$(find server store/sync -newer build/sprout-class -name '*.*' -print -quit)" ]; then
  echo "class: building sprout-class"
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target sprout-class >/dev/null
fi

if [ -z "$pg" ]; then
  if [ ! -f "$data/pg/PG_VERSION" ]; then
    echo "class: making a private PostgreSQL cluster in $data"
    bash server/pg_cluster.sh init "$data" >/dev/null
  fi
  bash server/pg_cluster.sh status "$data" >/dev/null 2>&1 || bash server/pg_cluster.sh start "$data"
  pg=$(cat "$data/pg.url")
  export PGPASSFILE=$data/pgpass
  trap 'bash server/pg_cluster.sh stop "$data" || true' EXIT
fi
export SPROUT_CLASS_PG=$pg

if [ -n "$teacher" ]; then
  if [ -t 0 ]; then
    read -r -s -p "class: new password for $teacher (8 or more characters, empty to make one): " pw
    echo
  else
    read -r pw || pw=""
  fi
  printf '%s\n' "$pw" | build/sprout-class teacher "$teacher"
  exit 0
fi

# The first start makes a teacher with a password made here, shown once.
mkdir -p "$data"
if [ ! -f "$data/teacher-made" ]; then
  build/sprout-class teacher teacher --class "Class 1" </dev/null
  echo "class: sign in at http://127.0.0.1:$port with the name and password above (shown only now;"
  echo "       bash tools/class.sh --teacher teacher sets a new one)"
  touch "$data/teacher-made"
fi

# On this machine alone the page is plain http, so its cookie cannot be Secure; served to the
# network (-- --host ADDRESS), the cookie is Secure and the page is meant behind nginx with TLS.
args=(serve --port "$port")
[[ " ${extra[*]:-} " == *" --host "* ]] || args+=(--host 127.0.0.1 --dev-http)
[ -n "$origin" ] && args+=(--origin "$origin")
[ -d build/content ] && args+=(--content "$PWD/build/content")
echo "class: the teacher's page and the tablets' address: http://127.0.0.1:$port (Ctrl-C stops)"
build/sprout-class "${args[@]}" "${extra[@]}"
