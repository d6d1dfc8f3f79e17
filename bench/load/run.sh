#!/usr/bin/env bash
# Load test of raid_server beside nginx, in the same run on the same cores:
# login + getEquipList (1:1 and 1:9) at 64 and 256 connections, full speed and
# at a fixed request rate, against nginx serving a JSON file of the equipment
# list's size. Prints requests/s, latency percentiles, errors, the CPU time the
# serving side spent per request, and the ratio (each run's and their median).
#
# usage: bench/load/run.sh [BUILD_DIR]   (default build-release; built if missing)
# Settings (environment):
#   SERVER_CPUS  cores for raid_server and nginx, each in turn (default 12-13)
#   LOAD_CPUS    cores for wrk (default 14); wrk runs one thread per core
#   PLAYERS      players registered before the load (default 10000, at most 100000)
#   LOAD_PLAYERS of them, how many the load logs in with (default 512)
#   RATE         requests/s of the fixed-rate runs (default 20000)
#   DURATION     per run (default 10s); REPEAT runs of each (default 2)
# The fixed rate is paced by wrk's Lua delay() (wrk2 is not packaged): every
# connection waits C/RATE between requests, in whole milliseconds, so the rate
# reached is printed. The server runs with its account limits as shipped
# (login lockout, registration limits, 5 sessions per player); only the
# registration step before the load raises the registration limits.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-release}
server_cpus=${SERVER_CPUS:-12-13}
load_cpus=${LOAD_CPUS:-14}
players=${PLAYERS:-10000}
load_players=${LOAD_PLAYERS:-512}
rate=${RATE:-20000}
duration=${DURATION:-10s}
repeat=${REPEAT:-2}
[ "$load_players" -le "$players" ] || load_players=$players

count_cpus() { taskset -c "$1" nproc; }
wrk_threads=$(count_cpus "$load_cpus")
server_ncpu=$(count_cpus "$server_cpus")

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
stop() {  # pid variable name
  local pid=${!1}
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  eval "$1=''"
}
cleanup() {
  stop server_pid
  stop nginx_pid
  rm -rf "$work"
}
trap cleanup EXIT

start_server() {  # extra flags...
  : >"$work/server.out"
  # The request log goes to a file: the terminal would be the bottleneck.
  taskset -c "$server_cpus" "$build/server/raid_server" --port 0 --db "$work/load.db" --max-per-address 1024 "$@" \
    >"$work/server.out" 2>>"$work/server.log" &
  server_pid=$!
  for _ in $(seq 100); do grep -q '^listening on' "$work/server.out" 2>/dev/null && break; sleep 0.1; done
  port=$(awk '/^listening on/ {print $3}' "$work/server.out")
  [ -n "$port" ] || { tail -5 "$work/server.log" >&2; exit 1; }
  base="http://127.0.0.1:$port/vtx-api-0.0.1-SNAPSHOT"
}

# Registration, with its limits raised for this step only.
start_server --register-per-address "$players" --register-per-device 3
started=$(date +%s.%N)
python3 bench/load/populate.py "$base" "$players" "$load_players" "$work/players.txt"
echo "registered $players players in $(echo "$(date +%s.%N) - $started" | bc | cut -c1-6) s"
stop server_pid
start_server

read -r _ device user < <(head -1 "$work/players.txt")
cookie=$(curl -sf -D - -o /dev/null -H 'Content-Type: application/json' \
  -d "{\"uniqueId\":\"$device\",\"userId\":\"$user\"}" "$base/user/login" |
  sed -n 's/.*\(JSESSIONID=[0-9a-f.]*\).*/\1/p')
curl -sf -H "Cookie: $cookie" "$base/equip/list" >"$work/equip.json"
size=$(stat -c %s "$work/equip.json")

mkdir -p "$work/www/vtx-api-0.0.1-SNAPSHOT/equip" "$work/tmp"
cp "$work/equip.json" "$work/www/vtx-api-0.0.1-SNAPSHOT/equip/list"
# A port the kernel has just handed out and taken back: the one after the
# server's may still be held by a closing connection of the registration step.
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
for attempt in 1 2 3 4 5; do
  nginx_port=$(free_port)
  cat >"$work/nginx.conf" <<CONF
worker_processes $server_ncpu;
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
  taskset -c "$server_cpus" "$nginx_bin" -c "$work/nginx.conf" -p "$work" 2>>"$work/nginx_error.log" &
  nginx_pid=$!
  for _ in $(seq 20); do
    curl -sf -o /dev/null "http://127.0.0.1:$nginx_port/vtx-api-0.0.1-SNAPSHOT/equip/list" && break 2
    sleep 0.1
  done
  stop nginx_pid  # it could not bind: another port
done
[ -n "$nginx_pid" ] || { echo "nginx did not start:" >&2; tail -3 "$work/nginx_error.log" >&2; exit 1; }

# CPU time (clock ticks) used so far by the processes given, all their threads included.
cpu_ticks() {
  local total=0 pid
  for pid in "$@"; do
    # utime and stime, fields 14 and 15; the name in parentheses may hold spaces.
    total=$((total + $(sed 's/^.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}')))
  done
  echo "$total"
}
server_ticks() { cpu_ticks "$server_pid"; }
nginx_ticks() { cpu_ticks "$nginx_pid" $(pgrep -P "$nginx_pid"); }
ticks_per_second=$(getconf CLK_TCK)

# label, wrk output, CPU ticks the serving side used meanwhile; sets $rps.
# The CPU per request is the serving side's only (wrk runs on other cores).
summary() {
  local p50 p90 p99 non2xx sockerr mix requests cpu=""
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$2")
  p50=$(awk '$1 == "50%" {print $2}' <<<"$2")
  p90=$(awk '$1 == "90%" {print $2}' <<<"$2")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$2")
  non2xx=$(awk '/Non-2xx/ {print $5}' <<<"$2")
  sockerr=$(awk -F'Socket errors: ' '/Socket errors/ {print $2}' <<<"$2")
  mix=$(sed -n 's/^mix: //p' <<<"$2")
  requests=$(awk '/requests in/ {print $1}' <<<"$2")
  if [ "${requests:-0}" -gt 0 ]; then
    cpu="  cpu/request $(echo "scale=1; $3 * 1000000 / $ticks_per_second / $requests" | bc) us"
  fi
  printf '%-40s %9s req/s  p50 %7s  p90 %7s  p99 %7s  non-2xx %s  socket errors %s%s%s\n' "$1" "$rps" "$p50" "$p90" \
    "$p99" "${non2xx:-0}" "${sockerr:-none}" "$cpu" "${mix:+  ($mix)}"
}

# Runs a load (load or static with its arguments) and prints its summary with
# the CPU the serving side spent on it.
measure() {  # label, ticks function, load function, arguments...
  local label=$1 ticks=$2 before output
  shift 2
  before=$($ticks)
  output=$("$@")
  summary "$label" "$output" "$(($($ticks) - before))"
}

load() {  # connections, relogin, rate (0: full speed)
  taskset -c "$load_cpus" wrk -t"$wrk_threads" -c"$1" -d"$duration" --latency -s bench/load/login_equip.lua \
    "http://127.0.0.1:$port" -- "$work/players.txt" "$2" "$wrk_threads" "$3" "$1"
}

static() {  # connections, rate (0: full speed)
  taskset -c "$load_cpus" wrk -t"$wrk_threads" -c"$1" -d"$duration" --latency -s bench/load/paced.lua \
    "http://127.0.0.1:$nginx_port/vtx-api-0.0.1-SNAPSHOT/equip/list" -- "$2" "$1"
}

echo "equipment list body: $size bytes; $players players registered, $load_players in the load;" \
  "server and nginx on cores $server_cpus, wrk ($wrk_threads threads) on $load_cpus; $duration per run"
for c in 64 256; do
  ratios=()
  for run in $(seq "$repeat"); do
    measure "raid_server 1:1, c=$c, run $run" server_ticks load "$c" 1 0
    server_rps=$rps
    measure "nginx static file, c=$c, run $run" nginx_ticks static "$c" 0
    ratio=$(echo "scale=3; $server_rps / $rps" | bc)
    ratios+=("$ratio")
    echo "    ratio raid_server / nginx: $ratio"
  done
  echo "    median ratio at c=$c over $repeat runs:" \
    "$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{a[NR] = $1} END {print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2)}')"
  measure "raid_server 1:9, c=$c" server_ticks load "$c" 9 0
  for run in $(seq "$repeat"); do
    measure "raid_server 1:1 at $rate/s, c=$c, run $run" server_ticks load "$c" 1 "$rate"
    measure "nginx at $rate/s, c=$c, run $run" nginx_ticks static "$c" "$rate"
  done
done
errors=$(grep -c ' 5[0-9][0-9] ' "$work/server.log" || true)
echo "server answers 5xx in the request log: $errors"
