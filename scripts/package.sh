#!/usr/bin/env bash
# What a player downloads: the stripped executable with its assets next to
# it, a desktop entry and an icon. (`make install` and `make deb` install
# through CMake's install rules: cmake/Install.cmake.)
#   scripts/package.sh archive BUILD_DIR OUT.zip   one archive, runs from any folder
set -euo pipefail
cd "$(dirname "$0")/.."
mode=$1 build=$2 dest=$3
exe="$build/app/octaroll"
[ -x "$exe" ] || { echo "package: no $exe; build first" >&2; exit 1; }
icon=app/desktop/icons/hicolor/128x128/apps/octaroll.png

case "$mode" in
  archive)
    stage=$(mktemp -d)
    trap 'rm -rf "$stage"' EXIT
    mkdir -p "$stage/octaroll"
    install -m 755 "$exe" "$stage/octaroll/octaroll"
    strip "$stage/octaroll/octaroll"
    cp -rL assets "$stage/octaroll/assets"
    # The pictures' pixels deflated again by the same thorough search: the
    # same pixels in fewer bytes (the sources stay as their tools wrote them).
    find "$stage/octaroll" -name '*.png' -exec advpng -z -4 -q {} +
    install -m 644 app/desktop/org.octaroll.octaroll.desktop "$stage/octaroll/octaroll.desktop"
    install -m 644 "$icon" "$stage/octaroll/octaroll.png"
    mkdir -p "$(dirname "$dest")"
    rm -f "$dest"
    out=$(cd "$(dirname "$dest")" && pwd)/$(basename "$dest")
    # Fixed times and order: the same build packs to the same bytes.
    find "$stage/octaroll" -exec touch -h -d @0 {} +
    (cd "$stage" && find octaroll -print | LC_ALL=C sort | zip -q -X -9 "$out" -@)
    # The same archive, its entries deflated again by a far more thorough
    # search (zopfli): any unzip reads it, and it is 3 % smaller.
    advzip -z -4 -q "$out"
    echo "$dest: $(stat -c %s "$dest") bytes"
    ;;
  *) echo "package: archive, not '$mode'" >&2; exit 2 ;;
esac
