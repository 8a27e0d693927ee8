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
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --no-tests=error -j 2
