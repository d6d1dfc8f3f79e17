#!/usr/bin/env bash
# Load test of raid_server on PostgreSQL: a throwaway cluster, then login +
# getEquipList through one server process and through two processes on the
# same database. The load is two wrk processes in both runs, each with players
# of its own (bench/load/login_equip.lua, PLAYERS per process, registered by
# bench/load/populate.py): both at the one server, or one at each server. The
# servers run with their account limits as shipped (login lockout, 5 sessions
# per player); only the registration before the load raises the registration
# limits. Prints requests/s, p99 and errors per run and the ratio two:one, and
# for reference the one process on an SQLite file in the same folder.
# usage: bench/load/pg.sh [BUILD_DIR]   (default build-release; built if missing)
# Settings (environment): DURATION (10s), THREADS (wrk threads per wrk process, 2),
# CONNECTIONS ("64 256", in all), RELOGIN ("1 9": equipment lists per login),
# PLAYERS (256 per wrk process), SERVER_FLAGS (more raid_server flags, e.g.
# "--threads 16"), SERVER_CPUS, PG_CPUS, WRK_CPUS (taskset lists,
# e.g. 12-13; default: not pinned).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=${1:-build-release}
duration=${DURATION:-10s}
threads=${THREADS:-2}
connections=${CONNECTIONS:-64 256}
relogins=${RELOGIN:-1 9}
players=${PLAYERS:-256}

# Command prefixes that pin to those CPUs (taskset execs the command, so $! is its pid).
server_pin=() pg_pin=() wrk_pin=()
[ -z "${SERVER_CPUS:-}" ] || server_pin=(taskset -c "$SERVER_CPUS")
[ -z "${PG_CPUS:-}" ] || pg_pin=(taskset -c "$PG_CPUS")
[ -z "${WRK_CPUS:-}" ] || wrk_pin=(taskset -c "$WRK_CPUS")

need=()
command -v wrk >/dev/null || need+=(wrk)
ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1 || need+=(postgresql)
[ ${#need[@]} -eq 0 ] || scripts/install-deps "${need[@]}"
pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)

if [ ! -x "$build/server/raid_server" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target raid_server -j"$(nproc)" >/dev/null
fi

work=$(mktemp -d /tmp/raid_pgload.XXXXXX)
as_pg=()
if [ "$(id -u)" -eq 0 ]; then  # the database server refuses to run as root
  chown postgres: "$work"
  as_pg=(runuser -u postgres --)
fi
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  [ -f "$work/data/postmaster.pid" ] && "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$work/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# Debian's defaults but for the socket and the connections: fsync and
# synchronous_commit stay on, so a commit is on disk before it is acknowledged.
pg_port=$((20000 + RANDOM % 20000))
(cd "$work" && "${as_pg[@]}" "$pg_bin/initdb" -D "$work/data" -U postgres --auth=trust -E UTF8 --locale=C >/dev/null)
(cd "$work" && "${pg_pin[@]}" "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$work/data" -l "$work/postgres.log" -w \
  -o "-k $work -p $pg_port -c listen_addresses='' -c max_connections=200 -c shared_buffers=256MB" start >/dev/null)
psql -q -h "$work" -p "$pg_port" -U postgres -c "CREATE DATABASE raid" postgres
url="postgresql:///raid?host=$work&port=$pg_port&user=postgres"

start_server() {  # name database [flags...]: starts raid_server, sets $port and $pid
  local name=$1 db=$2
  shift 2
  "${server_pin[@]}" "$build/server/raid_server" --port 0 --db "$db" --max-per-address 1024 ${SERVER_FLAGS:-} "$@" \
    >"$work/$name.out" 2>>"$work/$name.log" &
  pid=$!
  pids+=($pid)
  for _ in $(seq 100); do grep -q '^listening on' "$work/$name.out" 2>/dev/null && break; sleep 0.1; done
  port=$(awk '/^listening on/ {print $3}' "$work/$name.out")
}

register() {  # database store: PLAYERS players for each wrk process, a file of them per process
  start_server register "$1" --register-per-address $((2 * players)) --register-per-device 3
  local w prefix=(a b)
  for w in 1 2; do
    python3 bench/load/populate.py "http://127.0.0.1:$port/vtx-api-0.0.1-SNAPSHOT" "$players" "$players" \
      "$work/$2.players$w" "${prefix[w - 1]}"
  done
  kill "$pid" && wait "$pid" 2>/dev/null || true
}

register "$url" pg
register "$work/load.db" sqlite
start_server a "$url"
port_a=$port
start_server b "$url"
port_b=$port
start_server s "$work/load.db"
port_s=$port

# run label port1 port2 connections relogin [store]: two wrk at once, summed
run() {
  local half=$(($4 / 2)) store=${6:-pg}
  "${wrk_pin[@]}" wrk -t"$threads" -c"$half" -d"$duration" --latency -s bench/load/login_equip.lua \
    "http://127.0.0.1:$2" -- "$work/$store.players1" "$5" "$threads" >"$work/wrk1" &
  local w1=$!
  "${wrk_pin[@]}" wrk -t"$threads" -c"$half" -d"$duration" --latency -s bench/load/login_equip.lua \
    "http://127.0.0.1:$3" -- "$work/$store.players2" "$5" "$threads" >"$work/wrk2"
  wait "$w1"
  awk -v label="$1" '
    /Requests\/sec/ { rps += $2 }
    $1 == "99%" { v = $2; ms = v + 0; if (v ~ /us$/) ms /= 1000; else if (v ~ /[0-9]s$/ && v !~ /ms$/) ms *= 1000; if (ms > p99) p99 = ms }
    /Non-2xx/ { non2xx += $5 }
    /Socket errors/ { sock = sock $0 " " }
    END { printf "%-46s %10.0f req/s   p99 %7.2fms   non-2xx %d   %s\n", label, rps, p99, non2xx, (sock == "" ? "no socket errors" : sock) }
  ' "$work/wrk1" "$work/wrk2"
}

echo "PostgreSQL $("$pg_bin/postgres" --version | awk '{print $3}'); $((threads * 2)) wrk threads, $duration per run; $(nproc) CPUs" \
  "(servers ${SERVER_CPUS:-any}, database ${PG_CPUS:-any}, wrk ${WRK_CPUS:-any})"
for c in $connections; do
  for r in $relogins; do
    one=$(run "one process,  login+getEquipList 1:$r, c=$c" "$port_a" "$port_a" "$c" "$r")
    echo "$one"
    two=$(run "two processes, login+getEquipList 1:$r, c=$c" "$port_a" "$port_b" "$c" "$r")
    echo "$two"
    run "SQLite file, one process (reference)" "$port_s" "$port_s" "$c" "$r" sqlite
    r1=$(awk '{for (i = 1; i <= NF; i++) if ($i == "req/s") print $(i - 1)}' <<<"$one")
    r2=$(awk '{for (i = 1; i <= NF; i++) if ($i == "req/s") print $(i - 1)}' <<<"$two")
    awk -v a="$r1" -v b="$r2" 'BEGIN { printf "  two:one = %.2f\n", (a > 0 ? b / a : 0) }'
  done
done
errors=$(grep -h -E '^\[(warning|error)\]' "$work/a.log" "$work/b.log" "$work/s.log" "$work/register.log" | sort | uniq -c | sort -rn | head -5 || true)
[ -z "$errors" ] || { echo "server warnings and errors (count, first kinds):"; echo "$errors"; }
