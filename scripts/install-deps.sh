#!/bin/sh
# Installs the Debian packages the build, the tests and the demo need, when
# any of them is missing. Runs apt-get as root (through sudo when needed).
set -eu

PACKAGES="build-essential cmake ninja-build pkg-config qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql \
fonts-dejavu-core googletest libgtest-dev xvfb xauth libxtst-dev libsqlite3-dev libpq-dev \
dbus-daemon dbus-bin at-spi2-core python3-gi gir1.2-atspi-2.0"
# --fuzz adds clang and its runtime libraries (libFuzzer, the sanitizers)
# for the fuzz targets in tests/fuzz.
if [ "${1:-}" = "--fuzz" ]; then
    PACKAGES="$PACKAGES clang-14 libclang-rt-14-dev"
fi
# --docs adds Doxygen for the reference (the docs target).
if [ "${1:-}" = "--docs" ]; then
    PACKAGES="$PACKAGES doxygen"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "These packages are missing and neither root nor sudo is available:$missing" >&2
    exit 1
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
