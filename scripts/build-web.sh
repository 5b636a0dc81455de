#!/usr/bin/env bash
# make web: the WebAssembly libraries (built once into a shared cache), then
# the game for the browser into OBJ, finished into the page's folder OUT.
#   scripts/build-web.sh OUT OBJ JOBS
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="$(realpath -m "${1:-build-web}")"
OBJ="${2:-build-web-obj}"
JOBS="${3:-4}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# Its own status, not a pipe's: a library that did not build stops here, with
# the library's log above this line.
if ! prefix=$(JOBS="$JOBS" bash scripts/build-web-libs.sh); then
  echo "make web: the WebAssembly libraries did not build (the lines above say why); nothing was built" >&2
  exit 1
fi
emcmake cmake -S . -B "$OBJ" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DOCTAROLL_WEB_PREFIX="$prefix" -DOCTAROLL_WEB_OUT="$OUT" >/dev/null
cmake --build "$OBJ" -j "$JOBS"
