#!/usr/bin/env bash
# The class server's tests with the real parts: a throwaway PostgreSQL cluster in a temporary
# folder (as an unprivileged user), the real sprout-class binary, tablets simulated in-process.
#   class_tests.sh SPROUT_CLASS_BIN COMMAND [args]   (the gtest binary, or node with the page test)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$1
shift
work=$(mktemp -d /tmp/sprout-class-test.XXXXXX)
cleanup() {
  bash "$here/pg_cluster.sh" stop "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
bash "$here/pg_cluster.sh" init "$work" >/dev/null
export PGPASSFILE=$work/pgpass
export SPROUT_CLASS_PG=$(cat "$work/pg.url")
export SPROUT_CLASS_BIN=$bin SPROUT_CLASS_CLUSTER="$here/pg_cluster.sh" SPROUT_CLASS_WORK=$work
"$@"
