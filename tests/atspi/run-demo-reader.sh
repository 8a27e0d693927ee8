#!/bin/sh
# A real AT-SPI client against the demo: a private Xvfb, a D-Bus session of
# its own with the accessibility bus switched on (as a desktop does while a
# screen reader runs), the demo on Qt's xcb platform, and demo_reader.py,
# which finds the data grid, moves with real keys and reads the focused
# cell after each one.
#
#   run-demo-reader.sh DEMO_PROGRAM
#
# Exits with the client's status; 77 (a skip for CTest) when a piece is not
# installed. Every step has a time limit, so the run cannot hang.
set -u
DEMO=$1
HERE=$(cd "$(dirname "$0")" && pwd)

skip() {
    echo "skipped: $*"
    exit 77
}
command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed (Debian package xvfb)"
[ -x /usr/bin/dbus-run-session ] || skip "dbus-run-session is not installed (Debian package dbus-daemon)"
[ -x /usr/bin/dbus-send ] || skip "dbus-send is not installed (Debian package dbus-bin)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "the accessibility bus is not installed (Debian package at-spi2-core)"
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null ||
    skip "libatspi for Python is not installed (Debian packages python3-gi, gir1.2-atspi-2.0)"

WORK=$(mktemp -d)
XPID=""
cleanup() {
    if [ -n "$XPID" ]; then
        kill "$XPID" 2>/dev/null
        wait "$XPID" 2>/dev/null
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# Xvfb on a free display number, which it writes once it takes clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$WORK/display" >/dev/null 2>&1 &
XPID=$!
i=0
while [ ! -s "$WORK/display" ] && [ $i -lt 150 ]; do
    sleep 0.1
    i=$((i + 1))
done
[ -s "$WORK/display" ] || { echo "Xvfb did not start"; exit 1; }
DISPLAY=":$(head -n1 "$WORK/display")"
export DISPLAY
# The demo makes its sample table in a data folder of this run's own.
export XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/run" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

{
timeout -k 5 180 /usr/bin/dbus-run-session -- /bin/sh -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null || { echo "no accessibility bus"; exit 3; }
    "$1" >"$4/demo.log" 2>&1 &
    DEMOPID=$!
    timeout -k 5 120 /usr/bin/python3 "$2" "$3"
    RC=$?
    kill $DEMOPID 2>/dev/null
    wait $DEMOPID 2>/dev/null
    [ $RC -eq 0 ] || { echo "--- the demo said:"; cat "$4/demo.log"; }
    exit $RC
' reader-session "$DEMO" "$HERE/demo_reader.py" "$XDG_DATA_HOME/gridlib-demo/dbdemos.sqlite" "$WORK"
echo $? >"$WORK/status"
} 2>&1 | grep -v -e "Failed to set fd limit" -e "^dbus-daemon\[" -e "SpiRegistry daemon is running"
# The status of the session (124 when it ran out of time), not the filter's.
exit "$(cat "$WORK/status" 2>/dev/null || echo 1)"
