#!/bin/sh
# Builds the Debian package from BUILD_DIR (default: build) with cpack,
# installs it into this machine with dpkg -i, builds tests/package against
# it twice, through find_package(GridControls) and through pkg-config, runs
# both programs, then removes the package and checks that nothing it
# installed is left behind. Needs root or sudo; the package is removed
# whatever the outcome.
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
JOBS="${JOBS:-2}"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
PACKAGE=libgridcontrols-dev

if dpkg-query -W -f='${Status}' "$PACKAGE" 2>/dev/null | grep -q "install ok installed"; then
    echo "$PACKAGE is installed already; remove it first (dpkg -r $PACKAGE)" >&2
    exit 1
fi

WORK="$(mktemp -d /tmp/gridlib-deb.XXXXXX)"
remove() {
    if dpkg-query -W -f='${Status}' "$PACKAGE" 2>/dev/null | grep -q "install ok installed"; then
        $SUDO dpkg -r "$PACKAGE" >/dev/null
    fi
    rm -rf "$WORK"
}
trap remove EXIT INT TERM

cmake --build "$BUILD_DIR" -j "$JOBS"
(cd "$BUILD_DIR" && cpack -G DEB -B "$WORK/deb" >/dev/null)
DEB=$(ls "$WORK"/deb/${PACKAGE}_*.deb)
echo "built $(basename "$DEB"):"
dpkg-deb --info "$DEB" | sed -n 's/^ \(Package\|Version\|Architecture\|Depends\|Installed-Size\):/  \1:/p'
# Nothing of the build machine may be in the package: only /usr.
if dpkg-deb --contents "$DEB" | awk '{print $6}' | grep -v '^\./usr/' | grep -v '^\./$'; then
    echo "the package holds files outside /usr" >&2
    exit 1
fi

$SUDO dpkg -i "$DEB" >/dev/null
dpkg-query -L "$PACKAGE" > "$WORK/files"
echo "installed: $(grep -c '\.h$' "$WORK/files") headers, $(grep -c '\.a$' "$WORK/files") static libraries," \
    "$(grep -c '\.cmake$' "$WORK/files") CMake files, $(grep -c '\.pc$' "$WORK/files") pkg-config file"

# The consumer as a CMake project finds the package where Debian put it,
# with no prefix given.
cmake -S tests/package -B "$WORK/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$WORK/cmake" -j "$JOBS" >/dev/null
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$WORK/cmake/consumer"
echo "ok: a program built through find_package(GridControls) runs"

# The same program built by hand from pkg-config's flags.
VERSION=$(pkg-config --modversion gridcontrols)
c++ -std=c++20 -O1 -DGRIDCONTROLS_FOUND_VERSION="\"$VERSION\"" tests/package/main.cpp \
    $(pkg-config --cflags --libs gridcontrols) -o "$WORK/consumer-pc"
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$WORK/consumer-pc"
echo "ok: a program built through pkg-config gridcontrols ($VERSION) runs"

$SUDO dpkg -r "$PACKAGE" >/dev/null
left=0
while read -r f; do
    # Folders the package shares with others (/usr, /usr/include) stay.
    if [ -f "$f" ] || [ -L "$f" ]; then echo "left behind: $f" >&2; left=1; fi
done < "$WORK/files"
for d in /usr/include/GridControls /usr/lib/cmake/GridControls; do
    if [ -e "$d" ]; then echo "left behind: $d" >&2; left=1; fi
done
if dpkg-query -W -f='${Status}' "$PACKAGE" 2>/dev/null | grep -q "installed"; then
    echo "$PACKAGE is still installed" >&2; left=1
fi
[ "$left" -eq 0 ]
echo "ok: $PACKAGE removed cleanly"
