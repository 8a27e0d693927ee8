#!/bin/sh
# Installs what is missing, builds and runs the whole test suite.
# Qt runs offscreen, so no display is needed.
set -eu
cd "$(dirname "$0")"
scripts/install-deps.sh
# Tests are asked for explicitly: the demo command may have configured the
# same build folder without them.
scripts/build.sh -DGRID_BUILD_TESTS=ON "$@"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
STATUS=0
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --no-tests=error -j 2 || STATUS=$?
# The last lines say what did not run, why, and how to run it.
echo
scripts/skipped-tests.sh "${BUILD_DIR:-build}"
exit "$STATUS"
