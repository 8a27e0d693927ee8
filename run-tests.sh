#!/bin/sh
# Installs what is missing, builds and runs the whole test suite.
# Qt runs offscreen, so no display is needed.
set -eu
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh "$@"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j 2
