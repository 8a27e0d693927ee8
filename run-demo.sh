#!/bin/sh
# Installs what is missing, builds and runs the demonstration program.
# With a display the window opens; without one the program writes pictures
# of its pages into ./screenshots and says where they are.
set -eu
cd "$(dirname "$0")"
scripts/install-deps.sh
BUILD_TESTS=-DGRID_BUILD_TESTS=OFF
scripts/build.sh $BUILD_TESTS
DEMO="${BUILD_DIR:-build}/demo/demo"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$DEMO" "$@"
fi
exec "$DEMO" "$@" --screenshot "$(pwd)/screenshots"
