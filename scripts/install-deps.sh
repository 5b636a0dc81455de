#!/usr/bin/env bash
# Installs what building, playing and testing Octaroll needs, from Debian's
# packages. Idempotent and quiet: only missing packages are fetched.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  libsdl2-dev libbullet-dev libsqlite3-dev nlohmann-json3-dev libstb-dev
  libfmt-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgl-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  xvfb xauth fonts-dejavu-core zip advancecomp python3 clang-format
)

# `make fuzz` alone needs clang (libFuzzer comes with it); the rest of the
# build and the tests use g++.
if [ "${1:-}" = "fuzz" ]; then PACKAGES+=(clang libclang-rt-14-dev); fi
# `make deb` packs and checks the Debian package with Debian's own tools.
if [ "${1:-}" = "deb" ]; then PACKAGES+=(dpkg-dev lintian appstream desktop-file-utils); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
