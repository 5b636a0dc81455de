#!/usr/bin/env bash
# Builds SDL2, Bullet and SQLite for WebAssembly from Debian's source
# packages, once, into a cache that later builds (and other checkouts) reuse:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/octaroll-web/prefix   headers and .a files
# Prints the prefix on its last line. Nothing but Debian's archive is fetched.
set -euo pipefail

CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/octaroll-web"
PREFIX="$CACHE/prefix"
SRC="$CACHE/src"
BUILD="$CACHE/build"
JOBS="${JOBS:-6}"
# Bump when a recipe below changes, so a stale library is rebuilt.
RECIPE=1
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

mkdir -p "$PREFIX/include" "$PREFIX/lib" "$SRC" "$BUILD"

log() { echo "web libs: $*" >&2; }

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

done_stamp() { [ -f "$PREFIX/.$1-$RECIPE" ]; }
mark_done() { touch "$PREFIX/.$1-$RECIPE"; }

build_sdl() {
  done_stamp sdl2 && return
  local src; src=$(source_dir libsdl2)
  log "building SDL2 from $(basename "$src") (its configure step takes a few minutes)"
  emcmake cmake -S "$src" -B "$BUILD/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF >"$BUILD/sdl2.log" 2>&1 || { tail -30 "$BUILD/sdl2.log" >&2; exit 1; }
  cmake --build "$BUILD/sdl2" -j "$JOBS" >>"$BUILD/sdl2.log" 2>&1 || { tail -30 "$BUILD/sdl2.log" >&2; exit 1; }
  cmake --install "$BUILD/sdl2" >>"$BUILD/sdl2.log" 2>&1
  mark_done sdl2
}

build_bullet() {
  done_stamp bullet && return
  local src; src=$(source_dir bullet)
  log "building Bullet from $(basename "$src")"
  emcmake cmake -S "$src" -B "$BUILD/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON \
    >"$BUILD/bullet.log" 2>&1 || { tail -30 "$BUILD/bullet.log" >&2; exit 1; }
  cmake --build "$BUILD/bullet" -j "$JOBS" --target BulletCollision BulletDynamics LinearMath \
    >>"$BUILD/bullet.log" 2>&1 || { tail -30 "$BUILD/bullet.log" >&2; exit 1; }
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
  # The source package has no single-file form; make it with the host's compiler.
  if [ ! -f "$host/sqlite3.c" ]; then
    (cd "$host" && "$src/configure" --disable-tcl >"$BUILD/sqlite3.log" 2>&1 &&
      make sqlite3.c >>"$BUILD/sqlite3.log" 2>&1) || { tail -30 "$BUILD/sqlite3.log" >&2; exit 1; }
  fi
  emcc -O2 -c "$host/sqlite3.c" -o "$BUILD/sqlite3.o" \
    -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -DSQLITE_OMIT_DEPRECATED -DSQLITE_DQS=0
  emar rcs "$PREFIX/lib/libsqlite3.a" "$BUILD/sqlite3.o"
  cp "$host/sqlite3.h" "$PREFIX/include/"
  mark_done sqlite3
}

build_sdl
build_bullet
build_sqlite
echo "$PREFIX"
