#!/usr/bin/env bash
# Starts a throwaway PostgreSQL cluster for the dataset tests and writes its
# connection settings into an env file (default /tmp/gridlib-pg.env, or $1).
#
#   bash .ci/postgres.sh [ENV_FILE]      start; prints the settings
#   bash .ci/postgres.sh --stop [ENV_FILE]   stop the cluster the env file names
#
# Runs as root on Debian: installs postgresql with apt-get when missing, runs
# the server as the postgres user on 127.0.0.1 at a free port, with a data
# directory under /tmp and trust authentication on loopback for the test role
# (no password anywhere). The tests read GRID_PG_HOST, GRID_PG_PORT,
# GRID_PG_USER and GRID_PG_DB; without them they skip.
set -euo pipefail

ENV_FILE=/tmp/gridlib-pg.env

if [[ "${1:-}" == "--stop" ]]; then
    [[ -n "${2:-}" ]] && ENV_FILE="$2"
    [[ -f "$ENV_FILE" ]] || exit 0
    # shellcheck disable=SC1090
    . "$ENV_FILE"
    su postgres -s /bin/sh -c "'$GRID_PG_CTL' -D '$GRID_PG_DATA' -m fast stop" >/dev/null 2>&1 || true
    rm -rf "$GRID_PG_DATA" "$GRID_PG_DATA.log"
    rm -f "$ENV_FILE"
    exit 0
fi
[[ -n "${1:-}" ]] && ENV_FILE="$1"

find_bin() {
    ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1
}

PG_BIN="$(find_bin)"
if [[ -z "$PG_BIN" || ! -x "$PG_BIN/initdb" ]]; then
    echo "postgres.sh: installing postgresql" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null
    apt-get install -y -qq postgresql >/dev/null
    PG_BIN="$(find_bin)"
fi
if [[ -z "$PG_BIN" || ! -x "$PG_BIN/initdb" ]]; then
    echo "postgres.sh: no PostgreSQL server binaries found" >&2
    exit 1
fi
if ! id postgres >/dev/null 2>&1; then
    useradd --system --home-dir /var/lib/postgresql --shell /bin/sh postgres
fi

# A free loopback port: ask the kernel for one.
PORT="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')"
DATA="$(mktemp -d /tmp/gridlib-pg.XXXXXX)"
chown postgres "$DATA"
chmod 700 "$DATA"
ROLE=gridtest
DB=gridtest

su postgres -s /bin/sh -c "'$PG_BIN/initdb' -D '$DATA' -U postgres --auth=trust --no-sync -E UTF8 --locale=C" >"$DATA.log" 2>&1 ||
    { cat "$DATA.log" >&2; exit 1; }
cat >>"$DATA/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $PORT
unix_socket_directories = '$DATA'
fsync = off
synchronous_commit = off
full_page_writes = off
CONF
cat >"$DATA/pg_hba.conf" <<HBA
local all all trust
host all all 127.0.0.1/32 trust
HBA
su postgres -s /bin/sh -c "'$PG_BIN/pg_ctl' -D '$DATA' -l '$DATA/server.log' -w -t 60 start" >/dev/null ||
    { cat "$DATA/server.log" >&2; exit 1; }
"$PG_BIN/psql" -q -h 127.0.0.1 -p "$PORT" -U postgres -d postgres -v ON_ERROR_STOP=1 \
    -c "CREATE ROLE $ROLE LOGIN" -c "CREATE DATABASE $DB OWNER $ROLE" >/dev/null

cat >"$ENV_FILE" <<ENV
GRID_PG_HOST=127.0.0.1
GRID_PG_PORT=$PORT
GRID_PG_USER=$ROLE
GRID_PG_DB=$DB
GRID_PG_DATA=$DATA
GRID_PG_CTL=$PG_BIN/pg_ctl
ENV
sed 's/^/export /' "$ENV_FILE"
