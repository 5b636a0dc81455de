#!/usr/bin/env bash
# What a player downloads: the stripped executable with its assets next to
# it, a desktop entry and an icon.
#   scripts/package.sh archive BUILD_DIR OUT.zip   one archive, runs from any folder
#   scripts/package.sh install BUILD_DIR PREFIX    bin/, share/octaroll/assets, share/applications, share/icons
set -euo pipefail
cd "$(dirname "$0")/.."
mode=$1 build=$2 dest=$3
exe="$build/app/octaroll"
[ -x "$exe" ] || { echo "package: no $exe; build first" >&2; exit 1; }
icon=assets/sprites/Star.png

case "$mode" in
  archive)
    stage=$(mktemp -d)
    trap 'rm -rf "$stage"' EXIT
    mkdir -p "$stage/octaroll"
    install -m 755 "$exe" "$stage/octaroll/octaroll"
    strip "$stage/octaroll/octaroll"
    cp -rL assets "$stage/octaroll/assets"
    install -m 644 app/desktop/octaroll.desktop "$stage/octaroll/octaroll.desktop"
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
  install)
    install -D -m 755 "$exe" "$dest/bin/octaroll"
    strip "$dest/bin/octaroll"
    rm -rf "$dest/share/octaroll/assets"
    mkdir -p "$dest/share/octaroll"
    cp -rL assets "$dest/share/octaroll/assets"
    install -D -m 644 app/desktop/octaroll.desktop "$dest/share/applications/octaroll.desktop"
    install -D -m 644 "$icon" "$dest/share/icons/hicolor/128x128/apps/octaroll.png"
    echo "installed in $dest"
    ;;
  *) echo "package: archive or install, not '$mode'" >&2; exit 2 ;;
esac
