#!/usr/bin/env bash
# What `make package` makes from this build is at most LIMIT bytes.
#   tests/desktop/download-size.sh BUILD_DIR LIMIT
set -euo pipefail
build=$1 limit=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bash "$(dirname "$0")/../../scripts/package.sh" archive "$build" "$out/octaroll.zip" >/dev/null
size=$(stat -c %s "$out/octaroll.zip")
if [ "$size" -gt "$limit" ]; then
  echo "the download is $size bytes, over its $limit; the largest parts:"
  unzip -lv "$out/octaroll.zip" | sort -k3 -n | tail -5
  exit 1
fi
echo "the download is $size bytes (at most $limit)"
