#!/usr/bin/env bash
# The shared cache of WebAssembly libraries under two builds at once, and a
# library that fails to build, with the real scripts and stand-ins for the
# toolchain (each build step logs when it begins and ends).
#   web_libs_test.sh REPO
set -euo pipefail
REPO="$(realpath "$1")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

stubs="$work/bin"
mkdir -p "$stubs"
# A build step: logs its begin and end around a pause long enough for a
# second build to barge in; fails when OCTAROLL_STUB_FAIL names its folder.
cat >"$stubs/cmake" <<'STUB'
#!/usr/bin/env bash
what="$*"
echo "begin $$ $what" >>"$STUB_LOG"
case "$what" in *"${OCTAROLL_STUB_FAIL:-no such step}"*) echo "stand-in compiler: error in $what"; exit 2 ;; esac
args=("$@")
for i in "${!args[@]}"; do [ "${args[$i]}" = -B ] && mkdir -p "${args[$((i + 1))]}"; done
sleep 0.2
echo "end $$ $what" >>"$STUB_LOG"
STUB
cat >"$stubs/emcmake" <<'STUB'
#!/usr/bin/env bash
exec "$@"
STUB
# The source packages: empty folders with a configure step for SQLite.
cat >"$stubs/apt-get" <<'STUB'
#!/usr/bin/env bash
pkg="${@: -1}"
mkdir -p "$pkg-1.0/src"
printf '#!/bin/sh\ntouch sqlite3.c sqlite3.h\n' >"$pkg-1.0/configure"
chmod +x "$pkg-1.0/configure"
STUB
printf '#!/bin/sh\nexit 0\n' >"$stubs/make"
cat >"$stubs/emcc" <<'STUB'
#!/usr/bin/env bash
while [ $# -gt 0 ]; do [ "$1" = -o ] && touch "$2"; shift; done
STUB
printf '#!/bin/sh\ntouch "$2"\n' >"$stubs/emar"
chmod +x "$stubs"/*

run_libs() {  # run_libs NAME: the library script as make web runs it
  XDG_CACHE_HOME="$work/cache" PATH="$stubs:$PATH" STUB_LOG="$work/steps.log" \
    bash "$REPO/scripts/build-web-libs.sh" >"$work/$1.out" 2>"$work/$1.err"
}

# Two builds at once: one builds, the other waits for it, and both get the
# finished prefix. No step of one runs while a step of the other does. The
# libraries of another recipe, in use by other checkouts, stay as they were.
mkdir -p "$work/cache/octaroll-web/prefix/lib"
echo "another recipe's SDL" >"$work/cache/octaroll-web/prefix/lib/libSDL2.a"
: >"$work/steps.log"
run_libs first & a=$!
sleep 0.1
run_libs second & b=$!
wait $a || fail "the first build failed: $(cat "$work/first.err")"
wait $b || fail "the second build failed: $(cat "$work/second.err")"
for who in first second; do
  case "$(cat "$work/$who.out")" in "$work/cache/octaroll-web/prefix-r"[0-9]*) ;; *) false ;; esac ||
    fail "the $who build printed '$(cat "$work/$who.out")', not the prefix alone"
done
awk '$1 == "begin" { if (open) { print "overlap: " $0; bad = 1 } open = 1 }
     $1 == "end" { open = 0 }
     END { exit bad }' "$work/steps.log" || fail "two builds ran steps in the cache at once: $(cat "$work/steps.log")"
grep -q "waiting for another build" "$work/second.err" || fail "the second build did not say it waited"
[ "$(cat "$work/cache/octaroll-web/prefix/lib/libSDL2.a")" = "another recipe's SDL" ] ||
  fail "the libraries of another recipe were changed"
steps=$(grep -c '^begin' "$work/steps.log")
run_libs third || fail "a build over a finished cache failed"
[ "$(grep -c '^begin' "$work/steps.log")" = "$steps" ] || fail "a finished cache was built again"

# A library that does not build: the library script fails with its log's
# end, and make web's script stops with its own word, before the game.
rm -rf "$work/cache"
if OCTAROLL_STUB_FAIL=sdl2 run_libs broken; then fail "a failed library build exited 0"; fi
grep -q "stand-in compiler: error" "$work/broken.err" || fail "the failed build did not show its log: $(cat "$work/broken.err")"
rm -rf "$work/cache"
set +e
XDG_CACHE_HOME="$work/cache" PATH="$stubs:$PATH" STUB_LOG="$work/web.log" OCTAROLL_STUB_FAIL=sdl2 \
  bash "$REPO/scripts/build-web.sh" "$work/out" "$work/obj" 2 >"$work/web.out" 2>&1
status=$?
set -e
[ $status -ne 0 ] || fail "build-web.sh went on after the libraries failed"
grep -q "the WebAssembly libraries did not build" "$work/web.out" || fail "build-web.sh did not say why: $(cat "$work/web.out")"
! grep -q -- "-B $work/obj" "$work/web.log" || fail "build-web.sh configured the game without its libraries"
echo "web libraries: two builds took turns; a failed one stopped make web"
