#!/bin/sh
# Says which tests of the last CTest run in BUILD_DIR (default: build) were
# skipped, why, and how to run them. Reads the run's log, where each skipped
# GoogleTest case has left its reason (the line after "Skipped") and a smoke
# test its "skipped: ..." line.
#
#   scripts/skipped-tests.sh [BUILD_DIR]
set -eu
BUILD_DIR="${1:-${BUILD_DIR:-build}}"
LOG="$BUILD_DIR/Testing/Temporary/LastTest.log"
if [ ! -f "$LOG" ]; then
    echo "No test log in $BUILD_DIR: run ctest first."
    exit 0
fi
awk '
/^[0-9]+\/[0-9]+ Test: / { name = $3; next }
/: Skipped$/ { if ((getline reason) > 0) add(name, reason); next }
/^skipped: / { add(name, substr($0, 10)); next }
function add(n, r) {
    if (r ~ /this is the run on Xvfb/) return
    if (r ~ /runs on Xvfb only, started by/) { inner++; return }
    if (r ~ /PostgreSQL/) { pg++; if (pgwhy == "") pgwhy = r; return }
    if (r ~ /Xvfb|X server|xauth|xcb/) { x++; xnames = xnames "\n      " n; if (xwhy == "") xwhy = r; return }
    other++; othernames = othernames "\n    " n ": " r
}
END {
    total = pg + x + other
    if (total == 0) {
        print "No test was skipped."
    } else {
        print "Skipped tests: " total
        if (pg > 0) {
            print "  " pg " PostgreSQL cases: " pgwhy
            print "    Run them with a throwaway server: scripts/test-postgres.sh"
            print "    (or export GRID_PG_HOST, GRID_PG_PORT, GRID_PG_USER and GRID_PG_DB for a server of your own)."
        }
        if (x > 0) {
            print "  " x " cases on a real X server: " xwhy xnames
            print "    Run them: install Xvfb and xauth (scripts/install-deps.sh does), then run the suite again."
        }
        if (other > 0) print "  " other " others:" othernames
    }
    if (inner > 0)
        print "(" inner " cases on X ran inside the cases that start their Xvfb; CTest lists them as skipped in the run offscreen.)"
}' "$LOG"
