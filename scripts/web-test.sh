#!/usr/bin/env bash
# Plays the browser build in headless Chromium: web/test/web-test.mjs runs
# every case in web/test/cases/.
# puppeteer-core comes from npm at the version the lock file names; it
# downloads no browser: the test drives Debian's Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="$(realpath "${1:-build-web}")"
OBJ="$(realpath -m "${2:-build-web-obj}")"
cd web/test
if [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
fi
exec node web-test.mjs "$BUILD" "$OBJ"
