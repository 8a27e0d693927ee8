#!/bin/sh
# Runs the PostgreSQL dataset tests against a throwaway server: starts one
# with .ci/postgres.sh (installs postgresql when missing; needs root or sudo)
# after building the tests in BUILD_DIR (default: build), runs the cases whose
# name matches the pattern (default: every PostgreSQL case), and stops and
# removes the server whatever the outcome.
#
#   scripts/test-postgres.sh [CTEST_REGEX]
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
PATTERN="${1:-Postgres}"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi

scripts/install-deps.sh
scripts/build.sh -DGRID_BUILD_TESTS=ON

ENV_FILE="$(mktemp /tmp/gridlib-pg-local.XXXXXX)"
stop() {
    # An empty file: the server never started.
    if [ -s "$ENV_FILE" ]; then $SUDO bash .ci/postgres.sh --stop "$ENV_FILE"; fi
    $SUDO rm -f "$ENV_FILE"
}
trap stop EXIT INT TERM
$SUDO bash .ci/postgres.sh "$ENV_FILE" >/dev/null
set -a; . "$ENV_FILE"; set +a
echo "PostgreSQL test server on $GRID_PG_HOST:$GRID_PG_PORT"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -R "$PATTERN"
