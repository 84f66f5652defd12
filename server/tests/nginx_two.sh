#!/usr/bin/env bash
# Two sprout-class processes over one database behind nginx, as a school runs them: a tablet joins,
# pushes and pulls through the proxy, requests reach both processes, and every row is stored once.
#   nginx_two.sh SPROUT_CLASS_BIN   (under class_tests.sh, which makes the database)
set -euo pipefail
bin=$1
work=$SPROUT_CLASS_WORK/nginx
mkdir -p "$work"
p1=$((20000 + RANDOM % 12000)) p2=$((p1 + 1)) front=$((p1 + 2))
echo 'nginx-test-password' | "$bin" teacher nginxtest --class Owls >/dev/null
"$bin" serve --port $p1 --trust-proxy >"$work/one.log" 2>&1 &
one=$!
"$bin" serve --port $p2 --trust-proxy >"$work/two.log" 2>&1 &
two=$!
cat >"$work/nginx.conf" <<CONF
daemon off;
pid $work/nginx.pid;
error_log $work/error.log;
worker_processes 1;
events { worker_connections 256; }
http {
  log_format up '\$upstream_addr';
  access_log $work/access.log up;
  client_body_temp_path $work/body;
  proxy_temp_path $work/proxy;
  fastcgi_temp_path $work/fcgi;
  uwsgi_temp_path $work/uwsgi;
  scgi_temp_path $work/scgi;
  upstream sprout_class { server 127.0.0.1:$p1; server 127.0.0.1:$p2; }
  server {
    listen 127.0.0.1:$front;
    client_max_body_size 1m;
    location / {
      proxy_pass http://sprout_class;
      proxy_set_header X-Real-IP \$remote_addr;
      proxy_next_upstream error timeout;
    }
  }
}
CONF
nginx -c "$work/nginx.conf" -p "$work" &
ng=$!
cleanup() { kill $ng $one $two 2>/dev/null || true; wait 2>/dev/null || true; }
trap cleanup EXIT
for _ in $(seq 1 100); do (echo >/dev/tcp/127.0.0.1/$front) 2>/dev/null && break; sleep 0.05; done
sleep 0.3
base=http://127.0.0.1:$front
. "$(dirname "$0")/teacher.sh"
teacher_class "$base" nginxtest nginx-test-password '{"name":"Kai"}'
token=$(curl -s -d "{\"code\":\"$code\",\"device\":\"$(head -c16 /dev/urandom | od -An -tx1 | tr -d ' \n')\"}" $base/api/join | j '["token"]')
for i in $(seq 1 20); do
  uid=$(head -c16 /dev/urandom | od -An -tx1 | tr -d ' \n')
  body="{\"answers\":[{\"uid\":\"$uid\",\"child\":\"$kid\",\"game\":\"FindGame\",\"item\":\"Animal/$i\",\"right\":true,\"played_at\":1798000000}]}"
  curl -sf -H "Authorization: Bearer $token" -d "$body" $base/api/push >/dev/null
  curl -sf -H "Authorization: Bearer $token" -d "$body" $base/api/push >/dev/null  # the same push again
  curl -sf -H "Authorization: Bearer $token" "$base/api/pull?since=0" >/dev/null
done
stored=$(curl -s -b "$cookie" $base/api/children/$kid/export | j '["answers"].__len__()')
# One process down: nginx sends everything to the other; nothing is refused.
kill $one
wait $one 2>/dev/null || true
ok=0
for i in $(seq 1 10); do
  curl -sf -H "Authorization: Bearer $token" "$base/api/pull?since=0" >/dev/null && ok=$((ok + 1))
done
# Each process served requests: the database is the only state they share.
hits1=$(grep -c "127.0.0.1:$p1\$" "$work/access.log" || true) hits2=$(grep -c "127.0.0.1:$p2\$" "$work/access.log" || true)
echo "stored $stored of 20 answers pushed twice each; $ok of 10 pulls answered with one process down;"
echo "requests served: $hits1 by one process, $hits2 by the other"
[ "$stored" = 20 ] && [ "$ok" = 10 ] && [ "$hits1" -gt 10 ] && [ "$hits2" -gt 10 ] || { echo "nginx_two: FAILED"; exit 1; }
echo "nginx_two: passed"
