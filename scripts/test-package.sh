#!/bin/sh
# Installs the library from BUILD_DIR (default: build) into a scratch prefix,
# then configures, builds and runs tests/package, a program of its own that
# finds the installed package with find_package(GridControls), and builds
# the examples on their own against it too.
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
JOBS="${JOBS:-2}"
WORK="$(mktemp -d /tmp/gridlib-package.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT INT TERM
# The viewer's smoke test runs it as another user too when it runs as root.
chmod 755 "$WORK"
cmake --install "$BUILD_DIR" --prefix "$WORK/prefix" >/dev/null
cmake -S tests/package -B "$WORK/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$WORK/prefix" >/dev/null
cmake --build "$WORK/build" -j "$JOBS"
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$WORK/build/consumer"
cmake -S examples -B "$WORK/examples" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$WORK/prefix" >/dev/null
cmake --build "$WORK/examples" -j "$JOBS"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$WORK/examples" --output-on-failure --no-tests=error
