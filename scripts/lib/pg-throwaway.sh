#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the server's tests and load runs: initdb in a folder of
# its own, listening on 127.0.0.1 only, on a free port, trusting local connections (nothing but
# this machine can reach it, and it holds nothing worth keeping).
#   scripts/lib/pg-throwaway.sh start DIR    prints the connection address; DIR/url holds it too
#   scripts/lib/pg-throwaway.sh stop DIR     stops the cluster and removes DIR
# When PostgreSQL cannot start, `start` prints the reason on standard error, writes it to
# DIR/unavailable and exits 1. As root, the cluster runs as the user "postgres" (PostgreSQL
# refuses to run as root).
set -euo pipefail

cmd="${1:-}"
dir="${2:-}"
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

bindir=""
for candidate in /usr/lib/postgresql/*/bin; do
  [ -x "$candidate/initdb" ] && bindir="$candidate"
done

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(runuser -u postgres --)
fi

unavailable() {
  mkdir -p "$dir"
  echo "$1" > "$dir/unavailable"
  echo "pg-throwaway: $1" >&2
  exit 1
}

case "$cmd" in
  start)
    [ -n "$bindir" ] || unavailable "PostgreSQL is not installed (no initdb under /usr/lib/postgresql)"
    if [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; then
      unavailable "running as root and there is no user postgres to run the cluster as"
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir"; fi
    "${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -U hex --auth=trust -E UTF8 --no-locale \
      >"$dir/initdb.log" 2>&1 || unavailable "initdb failed (see $dir/initdb.log)"
    port=""
    for _ in $(seq 1 20); do
      candidate=$(( 20000 + RANDOM % 20000 ))
      if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then port=$candidate; break; fi
    done
    [ -n "$port" ] || unavailable "no free port on 127.0.0.1"
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
      -o "-h 127.0.0.1 -p $port -k $dir -c fsync=off -c max_connections=400 -c shared_buffers=128MB" \
      start >/dev/null 2>&1 || unavailable "the server did not start (see $dir/server.log)"
    url="postgresql://hex@127.0.0.1:$port/postgres"
    echo "$url" > "$dir/url"
    echo "$url"
    ;;
  stop)
    if [ -n "$bindir" ] && [ -f "$dir/data/postmaster.pid" ]; then
      "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
