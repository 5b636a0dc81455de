#!/usr/bin/env bash
# Every option the game's --help lists, for the game and its sub-commands,
# is in the man page too.
#   tests/desktop/man-page-options.sh OCTAROLL MAN_PAGE
set -euo pipefail
exe=$1 page=$2
text=$(sed 's/\\-/-/g' "$page")
missing=0
for args in "" "prefs" "prefs set" "notifications"; do
  # shellcheck disable=SC2086
  help=$("$exe" $args --help)
  for option in $(grep -oE '(^|[ ,])--[a-z][a-z-]*' <<<"$help" | tr -d ' ,' | sort -u); do
    if ! grep -qF -- "$option" <<<"$text"; then
      echo "$page: no $option (octaroll $args --help lists it)"
      missing=1
    fi
  done
done
exit $missing
