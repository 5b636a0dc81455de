#!/usr/bin/env bash
# The install rules: a DESTDIR install under another prefix holds what a
# desktop needs, the game plays from it, and the uninstall takes it all away
# but a file someone else put there.
#   tests/desktop/install-tree.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
root="$work/root"
prefix=/opt/octaroll-test
DESTDIR="$root" cmake --install "$build" --prefix "$prefix" --component octaroll >/dev/null
manifest="$build/install_manifest_octaroll.txt"
trap 'rm -f "$manifest"' EXIT
here="$root$prefix"
for f in bin/octaroll share/octaroll/assets/scenes/build.json \
  share/applications/org.octaroll.octaroll.desktop share/metainfo/org.octaroll.octaroll.metainfo.xml \
  share/man/man6/octaroll.6 share/doc/octaroll/LICENSE share/icons/hicolor/scalable/apps/octaroll.svg; do
  [ -f "$here/$f" ] || { echo "not installed: $f"; exit 1; }
done
for size in 16 32 48 64 128 256 512; do
  [ -f "$here/share/icons/hicolor/${size}x${size}/apps/octaroll.png" ] || { echo "no ${size} px icon"; exit 1; }
done
grep -qx "$prefix/bin/octaroll" "$manifest" || { echo "the manifest does not name the game"; exit 1; }

# From anywhere, the installed game finds its assets beside bin/.
(cd / && "$here/bin/octaroll" --headless --frames 120 --quiet --data-dir "$work/data") ||
  { echo "the installed game did not run"; exit 1; }

echo "a note of the player's own" >"$here/share/octaroll/notes.txt"
DESTDIR="$root" cmake -DMANIFEST="$manifest" -P "$(dirname "$0")/../../cmake/Uninstall.cmake" >/dev/null
left=$(cd "$root" && find . -type f | sort)
[ "$left" = "./opt/octaroll-test/share/octaroll/notes.txt" ] || { echo "uninstall left: $left"; exit 1; }
[ ! -e "$here/share/octaroll/assets" ] || { echo "uninstall left the assets' folders"; exit 1; }
[ ! -e "$here/share/doc/octaroll" ] || { echo "uninstall left the doc folder"; exit 1; }
[ ! -e "$manifest" ] || { echo "the manifest outlived the uninstall"; exit 1; }
echo "installed, played and uninstalled"
