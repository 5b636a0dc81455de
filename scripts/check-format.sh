#!/usr/bin/env bash
# Fails, naming them, on the C and C++ files of the tree that clang-format
# (with the repository's .clang-format) would change. Reads only.
#   scripts/check-format.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c' '*.hpp')
else
  mapfile -t files < <(find . -path './build*' -prune -o -path ./node_modules -prune -o \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.hpp' \) -print)
fi
# clang-format reads the page's JavaScript as C++ and breaks it ('=>' becomes
# '= >'), so every EM_JS and EM_ASM body must sit between clang-format off/on.
unguarded=$(awk '/clang-format off/ { off = 1 } /clang-format on/ { off = 0 }
  /^[[:space:]]*(EM_JS|EM_ASM)/ && !off { print FILENAME ":" FNR ": JavaScript outside clang-format off" }' "${files[@]}")
if [[ -n $unguarded ]]; then
  printf 'check-format: %s\n' "$unguarded" >&2
  exit 1
fi
# One run over every file; each file it would change is named in its report.
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1 >/dev/null) && status=0 || status=$?
mapfile -t changed < <(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if ((status != 0 && ${#changed[@]} == 0)); then
  printf 'check-format: clang-format failed:\n%s\n' "$report" >&2
  exit 2
fi
if ((${#changed[@]})); then
  printf 'check-format: %d of %d files are not as clang-format writes them:\n' "${#changed[@]}" "${#files[@]}" >&2
  printf '  %s\n' "${changed[@]}" >&2
  echo "check-format: git ls-files '*.cpp' '*.h' '*.c' '*.hpp' | xargs clang-format -i   # formats them all" >&2
  exit 1
fi
echo "check-format: all ${#files[@]} files as clang-format writes them"
