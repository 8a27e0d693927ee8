#!/bin/sh
# Makes the guide's pictures (docs/images) again from the programs' own
# screenshot modes, so that they show what the code in the guide shows:
# qt-grid, the demo's pages, and sqlite-view on the demo's sample table and
# (when GRID_PG_HOST, _PORT, _USER and _DB name a server that holds the
# viewer's test table viewer_million) on a PostgreSQL table. Builds what it
# runs in BUILD_DIR (default: build). Qt runs offscreen.
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
JOBS="${JOBS:-2}"
OUT=docs/images
export QT_QPA_PLATFORM=offscreen
cmake --build "$BUILD_DIR" -j "$JOBS" --target demo qt-grid sqlite-view >/dev/null
mkdir -p "$OUT"
WORK="$(mktemp -d /tmp/gridlib-pictures.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT INT TERM

"$BUILD_DIR/examples/qt-grid" --screenshot "$OUT/qt-grid.png" >/dev/null
echo "$OUT/qt-grid.png"

# The demo on a sample table of its own, not the user's.
XDG_DATA_HOME="$WORK/data" "$BUILD_DIR/demo/demo" --screenshot "$WORK/demo" >/dev/null
# One picture per page, named after the page's caption.
for shot in "$WORK"/demo/*.png; do
    name=$(basename "$shot" .png | tr 'A-Z' 'a-z')
    cp "$shot" "$OUT/demo-$name.png"
    echo "$OUT/demo-$name.png"
done

"$BUILD_DIR/examples/sqlite-view" --screenshot "$OUT/sqlite-view.png" \
    "$WORK/data/gridlib-demo/dbdemos.sqlite" ANIMALS.DBF >/dev/null
echo "$OUT/sqlite-view.png"

if [ -n "${GRID_PG_HOST:-}" ] && [ -n "${GRID_PG_PORT:-}" ] && [ -n "${GRID_PG_USER:-}" ] && [ -n "${GRID_PG_DB:-}" ]; then
    URL="postgresql://$GRID_PG_USER@$GRID_PG_HOST:$GRID_PG_PORT/$GRID_PG_DB"
    if "$BUILD_DIR/examples/sqlite-view" --screenshot "$OUT/sqlite-view-postgres.png" --type "typed and posted" \
            "$URL" viewer_million >/dev/null; then
        echo "$OUT/sqlite-view-postgres.png"
    else
        echo "no picture of the viewer on $URL (its smoke test, ctest -R sqlite-view-postgres, makes the table)" >&2
    fi
else
    echo "GRID_PG_* unset: $OUT/sqlite-view-postgres.png kept as it was" >&2
fi
