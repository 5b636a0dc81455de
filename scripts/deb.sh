#!/usr/bin/env bash
# The Debian package, made with Debian's own tools from a build folder that
# is already built (the one the tests use: nothing is compiled here).
#   scripts/deb.sh build BUILD_DIR OUT_DIR   OUT_DIR/octaroll_VERSION_ARCH.deb
#   scripts/deb.sh test BUILD_DIR OUT_DIR    installs it with apt (as root),
#       plays it headless, checks it with lintian and appstreamcli, purges it
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-} build=${2:-} out=${3:-}
[ -n "$out" ] || { echo "deb: scripts/deb.sh build|test BUILD_DIR OUT_DIR" >&2; exit 2; }
[ -x "$build/app/octaroll" ] || { echo "deb: no $build/app/octaroll; build first" >&2; exit 1; }
version=$(sed -n 's/^project(octaroll VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
deb="$out/octaroll_${version}_${arch}.deb"

build_deb() {
  stage=$(mktemp -d)
  keep=$(mktemp -d)
  trap 'rm -rf "$stage" "$keep"' EXIT
  # By its component, so the manifest `make uninstall` reads (that of the
  # last real install) is left alone.
  DESTDIR="$stage" cmake --install "$build" --prefix /usr --component octaroll >/dev/null
  rm -f "$build/install_manifest_octaroll.txt"

  # As Debian's helpers leave a package: a game in /usr/games (it finds its
  # assets in ../share/octaroll all the same), stripped, the man page
  # compressed, the licences in one copyright file, a changelog.
  mkdir "$stage/usr/games"
  mv "$stage/usr/bin/octaroll" "$stage/usr/games/octaroll"
  rmdir "$stage/usr/bin"
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$stage/usr/games/octaroll"
  gzip -9n "$stage/usr/share/man/man6/octaroll.6"
  doc="$stage/usr/share/doc/octaroll"
  rm -f "$doc/LICENSE" "$stage/usr/share/octaroll/assets/fonts/LICENSE"
  gzip -9nc app/deb/changelog >"$doc/changelog.gz"
  {
    cat app/deb/copyright
    sed -n '4,20{s/^$/./;s/^/ /;p}' LICENSE
    echo
    echo "Files: assets/fonts/*"
    # The fonts' own stanza, as Debian's fonts-dejavu-core gives it.
    awk '/^Copyright:/ {on = 1} on && /^$/ {exit} on' assets/fonts/LICENSE
  } >"$doc/copyright"
  find "$stage" -type d -exec chmod 755 {} +
  find "$stage" -type f -exec chmod 644 {} +
  chmod 755 "$stage/usr/games/octaroll"
  install -D -m 644 app/deb/lintian-overrides "$stage/usr/share/lintian/overrides/octaroll"

  # The libraries the executable links, as dpkg-shlibdeps names them; SDL2,
  # EGL and GLES are opened at run time, so control names them itself.
  mkdir -p "$keep/debian"
  printf 'Source: octaroll\n\nPackage: octaroll\nArchitecture: any\n' >"$keep/debian/control"
  shlibs=$(cd "$keep" && dpkg-shlibdeps -O -e"$stage/usr/games/octaroll" 2>"$keep/shlibdeps.log") ||
    { cat "$keep/shlibdeps.log" >&2; exit 1; }
  shlibs=${shlibs#shlibs:Depends=}
  mkdir -p "$stage/DEBIAN"
  size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
  sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" -e "s/@SHLIBS@/$shlibs/" \
    app/deb/control >"$stage/DEBIAN/control"
  (cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
  chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

  mkdir -p "$out"
  rm -f "$out"/octaroll_*.deb
  # Fixed times: the same build packs to the same bytes.
  export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date -d "$(dpkg-parsechangelog -l app/deb/changelog -S Date)" +%s)}
  find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
  echo "$deb: $(stat -c %s "$deb") bytes"
}

test_deb() {
  [ "$(id -u)" -eq 0 ] || { echo "deb: installing the package needs root" >&2; exit 1; }
  [ -f "$deb" ] || { echo "deb: no $deb; make deb first" >&2; exit 1; }
  if dpkg-query -W -f='${Status}' octaroll 2>/dev/null | grep -q 'install ok installed'; then
    echo "deb: octaroll is installed already; this test would remove it" >&2
    exit 1
  fi
  echo "lintian $(basename "$deb")"
  # Lintian would rather not run as root: as nobody, on a copy nobody can read.
  look=$(mktemp -d)
  cp "$deb" "$look/"
  chmod 755 "$look"
  chmod 644 "$look/$(basename "$deb")"
  runuser -u nobody -- lintian --fail-on error,warning "$look/$(basename "$deb")" || { rm -rf "$look"; exit 1; }
  rm -rf "$look"
  appstreamcli validate --no-net app/desktop/org.octaroll.octaroll.metainfo.xml >/dev/null
  desktop-file-validate app/desktop/org.octaroll.octaroll.desktop

  home=$(mktemp -d)
  export DEBIAN_FRONTEND=noninteractive
  # Whatever happens below, the machine is left as it was.
  trap 'dpkg --purge octaroll >/dev/null 2>&1 || true; rm -rf "$home"' EXIT
  # dpkg alone cannot fetch what the package depends on; apt-get -f then
  # does, and configures it (with nothing missing it has nothing to do).
  dpkg -i "$deb" >/dev/null 2>&1 || true
  apt-get -f install -y -qq >/dev/null
  dpkg-query -W -f='${Status}\n' octaroll | grep -q 'install ok installed'

  # As a player finds it: on the path, in the menu, with its icon.
  [ -x /usr/games/octaroll ]
  [ -f /usr/share/applications/org.octaroll.octaroll.desktop ]
  [ -f /usr/share/icons/hicolor/16x16/apps/octaroll.png ]
  [ -f /usr/share/icons/hicolor/scalable/apps/octaroll.svg ]
  /usr/games/octaroll --version | grep -qx "octaroll $version"
  # Run from elsewhere, it finds its assets in /usr/share/octaroll.
  summary=$(cd / && HOME="$home" XDG_DATA_HOME="$home/data" /usr/games/octaroll --headless --autoplay --frames 1200 --quiet --summary)
  echo "$summary" | grep -q '"score":[1-9]' || { echo "deb: the installed game did not score: $summary" >&2; exit 1; }
  man -w octaroll >/dev/null

  dpkg --purge octaroll >/dev/null
  if [ -e /usr/games/octaroll ] || [ -e /usr/share/octaroll ]; then
    echo "deb: purging left files behind" >&2
    exit 1
  fi
  echo "$(basename "$deb"): installed, played headless, purged"
}

case "$mode" in
  build) build_deb ;;
  test) test_deb ;;
  *) echo "deb: build or test, not '$mode'" >&2; exit 2 ;;
esac
