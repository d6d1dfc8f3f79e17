#!/usr/bin/env bash
# Load test of raid_server: login + getEquipList at 64 and 256 connections,
# then nginx serving a static file of the equipment list's size on this
# machine as the upper bound. Prints requests/s, p99 latency and errors.
# usage: bench/load/run.sh [BUILD_DIR]   (default build-release; built if missing)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=${1:-build-release}
duration=${DURATION:-10s}
threads=${THREADS:-4}

need=()
command -v wrk >/dev/null || need+=(wrk)
command -v nginx >/dev/null || [ -x /usr/sbin/nginx ] || need+=(nginx-light)
[ ${#need[@]} -eq 0 ] || scripts/install-deps "${need[@]}"
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)

if [ ! -x "$build/server/raid_server" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target raid_server -j"$(nproc)" >/dev/null
fi

work=$(mktemp -d /tmp/raid_load.XXXXXX)
chmod 755 "$work"  # nginx workers run as an unprivileged user
server_pid=""
nginx_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The request log goes to a file: the terminal would be the bottleneck. One
# account logs in from every connection, so it may keep that many sessions.
"$build/server/raid_server" --port 0 --db "$work/load.db" --sessions-per-player 1000 --max-per-address 1024 >"$work/server.out" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 50); do grep -q '^listening on' "$work/server.out" 2>/dev/null && break; sleep 0.1; done
port=$(awk '/^listening on/ {print $3}' "$work/server.out")
base="http://127.0.0.1:$port/vtx-api-0.0.1-SNAPSHOT"

unique_id="load-device"
user_id=$(curl -sf -H 'Content-Type: application/json' \
  -d "{\"uniqueId\":\"$unique_id\",\"userName\":\"load\"}" "$base/user/register" |
  sed -n 's/.*"userId":"\([0-9a-f]*\)".*/\1/p')
cookie=$(curl -sf -D - -o /dev/null -H 'Content-Type: application/json' \
  -d "{\"uniqueId\":\"$unique_id\",\"userId\":\"$user_id\"}" "$base/user/login" |
  sed -n 's/.*\(JSESSIONID=[0-9a-f]*\).*/\1/p')
curl -sf -H "Cookie: $cookie" "$base/equip/list" >"$work/equip.json"
size=$(stat -c %s "$work/equip.json")

mkdir -p "$work/www/vtx-api-0.0.1-SNAPSHOT/equip"
cp "$work/equip.json" "$work/www/vtx-api-0.0.1-SNAPSHOT/equip/list"
nginx_port=$((port + 1))
cat >"$work/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx_error.log;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $work/tmp;
  proxy_temp_path $work/tmp;
  fastcgi_temp_path $work/tmp;
  default_type application/json;
  keepalive_requests 1000000;
  server { listen 127.0.0.1:$nginx_port; root $work/www; }
}
CONF
mkdir -p "$work/tmp"
"$nginx_bin" -c "$work/nginx.conf" -p "$work" &
nginx_pid=$!
sleep 0.5

summary() {  # label, wrk output
  local rps p99 non2xx sockerr
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$2")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$2")
  non2xx=$(awk '/Non-2xx/ {print $5}' <<<"$2")
  sockerr=$(awk -F'Socket errors: ' '/Socket errors/ {print $2}' <<<"$2")
  printf '%-44s %10s req/s   p99 %8s   non-2xx %s   socket errors %s\n' "$1" "$rps" "$p99" "${non2xx:-0}" "${sockerr:-none}"
}

echo "equipment list body: $size bytes; $threads wrk threads, $duration per run; $(nproc) CPUs"
for c in 64 256; do
  out=$(wrk -t"$threads" -c"$c" -d"$duration" --latency -s bench/load/login_equip.lua "http://127.0.0.1:$port" \
    -- "$unique_id" "$user_id" 1)
  summary "raid_server login+getEquipList 1:1, c=$c" "$out"
  out=$(wrk -t"$threads" -c"$c" -d"$duration" --latency -s bench/load/login_equip.lua "http://127.0.0.1:$port" \
    -- "$unique_id" "$user_id" 9)
  summary "raid_server login+getEquipList 1:9, c=$c" "$out"
  out=$(wrk -t"$threads" -c"$c" -d"$duration" --latency "http://127.0.0.1:$nginx_port/vtx-api-0.0.1-SNAPSHOT/equip/list")
  summary "nginx static file ($size bytes), c=$c" "$out"
done
