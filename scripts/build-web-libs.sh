#!/usr/bin/env bash
# Builds SDL2, Bullet and SQLite for WebAssembly from Debian's source
# packages, once, into a cache that later builds (and other checkouts) reuse:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/octaroll-web/prefix-r<recipe>   headers and .a files
# Each recipe has a folder of its own: a checkout that builds with another
# recipe never touches the libraries this one finished.
# Prints the prefix, and only the prefix, on standard output; the progress
# and any failure go to standard error, and a failure exits non-zero.
# Nothing but Debian's archive is fetched.
#
# Two builds at once (two checkouts, two terminals) take turns: the cache is
# locked while it is checked and built, so no build reads a library another
# is still writing.
set -euo pipefail

CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/octaroll-web"
# Bump when a recipe below changes: the libraries are built afresh beside
# the old ones. 2: built for size. 3: SDL without the parts the game never
# calls (its 2D renderer, haptics, sensors, power, locale, misc). 4: SQLite's
# parser made without the statements the preference store never runs.
RECIPE=4
PREFIX="$CACHE/prefix-r$RECIPE"
SRC="$CACHE/src"
BUILD="$CACHE/build-r$RECIPE"
JOBS="${JOBS:-6}"
# What a phone downloads is the code: every library is built for size.
SIZE="-Oz -DNDEBUG"
# How long to wait for another build of the libraries (a cold one takes
# about ten minutes on two cores).
LOCK_WAIT="${OCTAROLL_WEB_LOCK_WAIT:-3600}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

log() { echo "web libs: $*" >&2; }

mkdir -p "$CACHE"
exec 9>"$CACHE/.lock"
if ! flock -n 9; then
  log "waiting for another build of the libraries to finish (up to ${LOCK_WAIT} s)"
  flock -w "$LOCK_WAIT" 9 || { log "another build still holds $CACHE/.lock after ${LOCK_WAIT} s"; exit 1; }
fi

mkdir -p "$PREFIX/include" "$PREFIX/lib" "$SRC" "$BUILD"

# source_dir PACKAGE: unpacks the Debian source package once and prints its folder.
source_dir() {
  local pkg=$1 dir
  dir=$(find "$SRC" -mindepth 1 -maxdepth 1 -type d -name "$pkg-*" | sort | tail -1)
  if [ -z "$dir" ]; then
    log "fetching the source package $pkg"
    (cd "$SRC" && apt-get source -qq "$pkg" >/dev/null 2>&1) || {
      echo "web libs: 'apt-get source $pkg' failed; run scripts/install-web-deps.sh (it adds the deb-src lines)" >&2
      exit 1
    }
    dir=$(find "$SRC" -mindepth 1 -maxdepth 1 -type d -name "$pkg-*" | sort | tail -1)
  fi
  echo "$dir"
}

# logged NAME COMMAND...: runs it into NAME's log; shows the log's end on failure.
logged() {
  local name=$1; shift
  "$@" >>"$BUILD/$name.log" 2>&1 || { tail -30 "$BUILD/$name.log" >&2; exit 1; }
}

# configure NAME SOURCE OPTIONS...: a Release build folder for Emscripten, logged afresh.
configure() {
  local name=$1 src=$2; shift 2
  : >"$BUILD/$name.log"
  logged "$name" emcmake cmake -S "$src" -B "$BUILD/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$SIZE" -DCMAKE_CXX_FLAGS_RELEASE="$SIZE" -DCMAKE_INSTALL_PREFIX="$PREFIX" "$@"
}

done_stamp() { [ -f "$PREFIX/.$1-$RECIPE" ]; }
mark_done() { touch "$PREFIX/.$1-$RECIPE"; }

build_sdl() {
  done_stamp sdl2 && return
  local src; src=$(source_dir libsdl2)
  log "building SDL2 from $(basename "$src") (its configure step takes a few minutes)"
  configure sdl2 "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
    -DSDL_RENDER=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
  logged sdl2 cmake --build "$BUILD/sdl2" -j "$JOBS"
  logged sdl2 cmake --install "$BUILD/sdl2"
  mark_done sdl2
}

build_bullet() {
  done_stamp bullet && return
  local src; src=$(source_dir bullet)
  log "building Bullet from $(basename "$src")"
  configure bullet "$src" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON
  logged bullet cmake --build "$BUILD/bullet" -j "$JOBS" --target BulletCollision BulletDynamics LinearMath
  # Only the three libraries were built, so copy them and their headers by hand.
  rm -rf "$PREFIX/include/bullet"
  mkdir -p "$PREFIX/include/bullet"
  (cd "$src/src" && find . -name '*.h' \( -path './BulletCollision/*' -o -path './BulletDynamics/*' \
      -o -path './LinearMath/*' -o -name 'btBullet*Common.h' \) -exec cp --parents {} "$PREFIX/include/bullet/" \;)
  find "$BUILD/bullet" -name 'libBulletCollision.a' -o -name 'libBulletDynamics.a' -o -name 'libLinearMath.a' |
    xargs -I{} cp {} "$PREFIX/lib/"
  mark_done bullet
}

build_sqlite() {
  done_stamp sqlite3 && return
  local src; src=$(source_dir sqlite3)
  log "building SQLite from $(basename "$src")"
  local host="$BUILD/sqlite3-host"
  mkdir -p "$host"
  # Only what the preference store uses: no extensions, JSON, shared cache,
  # triggers, views, ALTER, WITH, windows, EXPLAIN and the like. Features left out of the grammar must be left out when the single
  # file is made (its configure passes them on to the parser generator), and
  # again when it is compiled.
  local omit="-DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_JSON \
    -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_DECLTYPE \
    -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_TRIGGER -DSQLITE_OMIT_VIEW \
    -DSQLITE_OMIT_ALTERTABLE -DSQLITE_OMIT_ANALYZE -DSQLITE_OMIT_AUTHORIZATION \
    -DSQLITE_OMIT_AUTOVACUUM -DSQLITE_OMIT_CTE -DSQLITE_OMIT_FOREIGN_KEY \
    -DSQLITE_OMIT_WINDOWFUNC -DSQLITE_OMIT_EXPLAIN -DSQLITE_OMIT_REINDEX -DSQLITE_OMIT_AUTOINCREMENT \
    -DSQLITE_OMIT_DATETIME_FUNCS -DSQLITE_OMIT_INCRBLOB -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_UTF16"
  # The source package has no single-file form; make it with the host's compiler.
  : >"$BUILD/sqlite3.log"
  if [ ! -f "$host/sqlite3.c" ]; then
    logged sqlite3 bash -c "cd '$host' && CFLAGS='$omit' '$src/configure' --disable-tcl && make sqlite3.c"
  fi
  # A feature left out that another still calls fails here, not at the game's link.
  logged sqlite3 emcc $SIZE -Werror=implicit-function-declaration -c "$host/sqlite3.c" -o "$BUILD/sqlite3.o" $omit \
    -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 \
    -DSQLITE_MAX_EXPR_DEPTH=0 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS
  emar rcs "$PREFIX/lib/libsqlite3.a" "$BUILD/sqlite3.o"
  cp "$host/sqlite3.h" "$PREFIX/include/"
  mark_done sqlite3
}

build_sdl
build_bullet
build_sqlite
echo "$PREFIX"
