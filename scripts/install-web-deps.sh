#!/usr/bin/env bash
# Installs what the browser build needs, from Debian's packages: the
# WebAssembly toolchain, a Chromium to test the page in, brotli and gzip for
# the page's compressed copies, and the source packages of the three
# libraries the game links (built by build-web-libs.sh).
# Idempotent and quiet: only what is missing is fetched.
set -euo pipefail

PACKAGES=(
  emscripten chromium nodejs npm ninja-build cmake build-essential dpkg-dev tcl gzip brotli python3
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
APT=(apt-get -o DPkg::Lock::Timeout=600 -y -qq)
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    # A node from another archive may already stand in for Debian's.
    if { [ "$p" = nodejs ] || [ "$p" = npm ]; } && command -v "${p/nodejs/node}" >/dev/null; then continue; fi
    missing+=("$p")
  fi
done

# apt-get source needs the deb-src lines of the archive the machine already
# uses; add them once, beside the deb lines.
SRC_LIST=/etc/apt/sources.list.d/octaroll-web-src.sources
need_update=0
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null; then
  base=/etc/apt/sources.list.d/debian.sources
  if [ -f "$base" ]; then
    sed 's/^Types:.*/Types: deb-src/' "$base" | $SUDO tee "$SRC_LIST" >/dev/null
  else
    $SUDO tee "$SRC_LIST" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  fi
  need_update=1
fi

if ((${#missing[@]})) || ((need_update)); then
  [ ${#missing[@]} -gt 0 ] && echo "installing: ${missing[*]}"
  $SUDO "${APT[@]}" update >/dev/null
  if ((${#missing[@]})); then
    $SUDO "${APT[@]}" install --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi
