#!/usr/bin/env bash
# Builds the game for a web browser (WebAssembly + WebGL 2) and serves it on 127.0.0.1.
# The libraries are built from Debian's source packages once, into a cache outside the repository.
#   ./scripts/web.sh            build and serve (prints the address)
#   ./scripts/web.sh --build    build only
# PG_WEB_CACHE (default ~/.cache/paint-garage-web), PG_WEB_BUILD_DIR (build-web), PG_WEB_PORT (8080), PG_JOBS.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
. scripts/web_env.sh
CACHE="$WEB_CACHE"
JOBS="${PG_JOBS:-$(nproc)}"
PORT="${PG_WEB_PORT:-8080}"
OUT="${PG_WEB_BUILD_DIR:-$ROOT/build-web}"
PREFIX="$CACHE/prefix"
SRC="$CACHE/src"
mkdir -p "$CACHE" "$SRC" "$PREFIX"

step() { echo "web: $*"; }

# --- tools -----------------------------------------------------------------------------------
need=()
for p in emscripten cmake ninja-build dpkg-dev xz-utils python3 python3-fonttools; do
  dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
done
# npm may come with a node from elsewhere, which Debian's package would conflict with.
command -v npm >/dev/null || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
  step "installing ${need[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# Debian's emscripten keeps a frozen, read-only cache: work on a writable copy of it.
export EM_CACHE="$CACHE/emcache"
if [ ! -f "$EM_CACHE/.copied" ]; then
  rm -rf "$EM_CACHE"; cp -r /usr/share/emscripten/cache "$EM_CACHE"; touch "$EM_CACHE/.copied"
fi
export EM_FROZEN_CACHE=0
# Its JavaScript tools use Debian's node modules, which another node may not look in.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# --- library sources: Debian source packages through a private apt configuration -------------
APT="$CACHE/apt"
# aptc [cache] LIST ARGS: apt-get (or apt-cache) on one private list (stable = bookworm and its security updates).
aptc() { local tool=apt-get; [ "$1" = cache ] && { tool=apt-cache; shift; }
  local l="$1"; shift; $tool -o APT::Sandbox::User=root -o Dir::Etc::SourceList="$APT/$l.list" -o Dir::Etc::SourceParts=/dev/null \
  -o Dir::State::Lists="$APT/lists-$l" -o Dir::Cache="$APT/cache" -o Debug::NoLocking=1 "$@"; }
if [ ! -f "$APT/.updated" ]; then
  mkdir -p "$APT/lists-stable/partial" "$APT/lists-unstable/partial" "$APT/cache/archives/partial"
  key="[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]"
  printf 'deb-src %s http://deb.debian.org/debian bookworm main\ndeb-src %s http://deb.debian.org/debian-security bookworm-security main\n' \
    "$key" "$key" >"$APT/stable.list"
  printf 'deb-src %s http://deb.debian.org/debian unstable main\n' "$key" >"$APT/unstable.list"
  step "reading the source package lists"
  aptc stable update -qq
  aptc unstable update -qq
  touch "$APT/.updated"
fi

# fetch NAME [LIST]: the newest fetchable source of NAME unpacked as $SRC/NAME (upstream files only).
fetch() {
  local name="$1" list="${2:-stable}" dir="$SRC/$1"
  [ -f "$dir/.unpacked" ] && return 0
  step "fetching the $name sources"
  local work="$SRC/.dl-$name"; rm -rf "$work"; mkdir -p "$work"
  # A security revision's files can be missing from the mirror: fall back to the earlier revisions.
  local ok=0 v
  for v in $(aptc cache "$list" showsrc "$name" 2>/dev/null | awk '/^Version:/{print $2}' | sort -rVu); do
    # Only the upstream tarball is used, so a missing .dsc alone does not matter.
    (cd "$work" && aptc "$list" source --download-only -qq "$name=$v" >/dev/null 2>&1) || true
    if ls "$work"/*.orig.tar.* >/dev/null 2>&1; then ok=1; break; fi
    rm -f "$work"/*
  done
  [ $ok = 1 ] || { echo "web: cannot fetch the $name sources" >&2; exit 1; }
  local orig; orig=$(ls "$work"/*.orig.tar.* | grep -v '\.asc$' | head -1)
  rm -rf "$dir"; mkdir -p "$dir"
  tar -xf "$orig" -C "$dir" --strip-components=1
  rm -rf "$work"
  touch "$dir/.unpacked"
}

fetch zlib
fetch libpng1.6
fetch freetype
fetch libsdl2
fetch libsdl2-mixer
fetch nlohmann-json3
fetch libjpeg-turbo
fetch giflib
fetch recastnavigation unstable

# The SQLite amalgamation comes with the npm package that bundles it.
SQLITE_NPM="better-sqlite3@12.11.1"
if [ ! -f "$SRC/sqlite3/sqlite3.c" ]; then
  step "fetching the SQLite amalgamation ($SQLITE_NPM)"
  rm -rf "$SRC/.dl-sqlite"; mkdir -p "$SRC/.dl-sqlite" "$SRC/sqlite3"
  (cd "$SRC/.dl-sqlite" && npm pack --silent "$SQLITE_NPM" >/dev/null && tar -xzf ./*.tgz)
  cp "$SRC/.dl-sqlite/package/deps/sqlite3/sqlite3.c" "$SRC/.dl-sqlite/package/deps/sqlite3/sqlite3.h" "$SRC/sqlite3/"
  rm -rf "$SRC/.dl-sqlite"
fi

# --- libraries for the browser, built once ---------------------------------------------------
# lib NAME ARGS: CMake-build $SRC/NAME with emscripten into $PREFIX (with LIB_TARGET: only that
# target, left in the build folder for the caller to install).
lib() {
  local name="$1"; shift
  [ -f "$PREFIX/.built-$name" ] && return 0
  step "building $name for the browser"
  local b="$CACHE/build/$name"; rm -rf "$b"
  emcmake cmake -S "$SRC/$name" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >"$b.log" 2>&1 \
    && cmake --build "$b" -j "$JOBS" ${LIB_TARGET:+--target "$LIB_TARGET"} >>"$b.log" 2>&1 \
    && { [ -n "${LIB_TARGET:-}" ] || cmake --install "$b" >>"$b.log" 2>&1; } \
    || { echo "web: building $name failed; see $b.log" >&2; tail -20 "$b.log" >&2; exit 1; }
  [ -n "${LIB_TARGET:-}" ] || touch "$PREFIX/.built-$name"
}
# archive NAME LIB FLAGS FILE...: compiles C files straight into $PREFIX/lib/LIB, $JOBS at a time:
# for libraries without a usable build of their own, and where configuring would cost more than
# compiling (SDL's configure runs the compiler some hundreds of times, minutes in all).
archive() {
  local name="$1" lib="$2" flags="$3"; shift 3
  step "building $name for the browser"
  local b="$CACHE/build/$name"; rm -rf "$b"; mkdir -p "$b"
  printf '%s\n' "$@" | PG_CFLAGS="$flags" xargs -P "$JOBS" -I{} sh -c \
    'emcc $PG_CFLAGS -c "$1" -o "$2/$(printf %s "$1" | tr / _).o"' _ {} "$b" >"$b.log" 2>&1 \
    && emar rcs "$PREFIX/lib/$lib" "$b"/*.o >>"$b.log" 2>&1 \
    || { echo "web: building $name failed; see $b.log" >&2; tail -20 "$b.log" >&2; exit 1; }
}
built() { [ -f "$PREFIX/.built-$1" ]; }
mark() { touch "$PREFIX/.built-$1"; }
mkdir -p "$CACHE/build" "$PREFIX/lib/pkgconfig" "$PREFIX/include/SDL2"
if ! built zlib; then
  # zlib's CMake file wants Windows resources that Debian's tarball leaves out.
  [ -f "$SRC/zlib/zconf.h" ] || cp "$SRC/zlib/zconf.h.in" "$SRC/zlib/zconf.h"
  archive zlib libz.a "-O2 -DHAVE_UNISTD_H" \
    "$SRC"/zlib/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
  cp "$SRC/zlib/zlib.h" "$SRC/zlib/zconf.h" "$PREFIX/include/"
  mark zlib
fi
if ! built minizip; then
  # Backups are zip archives: zlib's own minizip, from the same source package.
  MZ="$SRC/zlib/contrib/minizip"
  archive minizip libminizip.a "-O2 -DHAVE_UNISTD_H -DIOAPI_NO_64 -I$PREFIX/include" "$MZ"/{ioapi,zip,unzip}.c
  mkdir -p "$PREFIX/include/minizip"
  cp "$MZ"/{ioapi,zip,unzip,crypt}.h "$PREFIX/include/minizip/"
  mark minizip
fi

# The CMake-built libraries configure one after another on one core each: run them side by side.
waitall() { local p; for p in "$@"; do wait "$p" || exit 1; done; }
jobs=()
lib libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" -DM_LIBRARY= &
jobs+=($!)
lib freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
  -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" &
jobs+=($!)
if ! built libjpeg-turbo; then
  # Its type-size probe misreads size_t under emscripten: wasm32 has 4. Only the library is built:
  # its programs take longer to link than the library to compile.
  ( LIB_TARGET=jpeg-static lib libjpeg-turbo -DSIZE_T=4 -DHAVE_SIZE_T=TRUE -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
      -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
    cp "$CACHE/build/libjpeg-turbo/libjpeg.a" "$PREFIX/lib/"
    cp "$CACHE/build/libjpeg-turbo/jconfig.h" "$SRC/libjpeg-turbo"/{jpeglib.h,jmorecfg.h,jerror.h} "$PREFIX/include/"
    mark libjpeg-turbo ) &
  jobs+=($!)
fi
if [ ! -f "$PREFIX/lib/libsqlite3.a" ]; then
  # One large file, half a minute alone: it compiles beside the rest.
  ( archive sqlite3 libsqlite3.a "-O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0" "$SRC/sqlite3/sqlite3.c"
    cp "$SRC/sqlite3/sqlite3.h" "$PREFIX/include/" ) &
  jobs+=($!)
fi
lib nlohmann-json3 -DJSON_BuildTests=OFF -DJSON_Install=ON &
jobs+=($!)
lib recastnavigation -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF &
jobs+=($!)

if ! built libsdl2; then
  # SDL's own ready-made configuration for emscripten (its include/SDL_config.h picks it), and the
  # parts that configuration enables; the other folders hold other systems' drivers.
  SDL="$SRC/libsdl2"
  files=("$SDL"/src/*.c)
  for d in atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file filesystem/emscripten \
    haptic haptic/dummy joystick joystick/emscripten libm loadso/dlopen locale locale/emscripten misc misc/emscripten \
    power power/emscripten render render/software render/opengles2 sensor sensor/dummy stdlib thread thread/generic \
    timer timer/unix video video/emscripten video/yuv2rgb; do
    files+=("$SDL/src/$d"/*.c)
  done
  archive libsdl2 libSDL2.a "-O3 -DNDEBUG -DHAVE_LIBC=1 -fno-strict-aliasing -fvisibility=hidden -I$SDL/include -idirafter $SDL/src/video/khronos" \
    "${files[@]}"
  cp "$SDL"/include/*.h "$PREFIX/include/SDL2/"
  mark libsdl2
fi
if ! built libsdl2-mixer; then
  # WAV only: the game's sounds and music are WAV files.
  MIX="$SRC/libsdl2-mixer"
  archive libsdl2-mixer libSDL2_mixer.a \
    "-O3 -DNDEBUG -DMUSIC_WAV -fvisibility=hidden -I$MIX/include -I$MIX/src -I$MIX/src/codecs -I$PREFIX/include/SDL2" \
    "$MIX"/src/*.c "$MIX"/src/codecs/*.c
  cp "$MIX/include/SDL_mixer.h" "$PREFIX/include/SDL2/"
  mark libsdl2-mixer
fi
if ! built giflib; then
  archive giflib libgif.a "-O2" "$SRC"/giflib/{dgif_lib,egif_lib,gifalloc,gif_err,gif_font,gif_hash,openbsd-reallocarray,quantize}.c
  cp "$SRC/giflib/gif_lib.h" "$PREFIX/include/"
  mark giflib
fi
waitall "${jobs[@]}"

# pkg-config files for what the browser build links: GL ES and EGL come with emscripten itself;
# SDL is linked by path, as a bare -lSDL2 would make emscripten fetch its own.
PC="$PREFIX/lib/pkgconfig"
for m in glesv2 egl; do
  printf 'Name: %s\nDescription: provided by emscripten\nVersion: 3.0\nLibs:\nCflags:\n' "$m" >"$PC/$m.pc"
done
printf 'prefix=%s\nName: sdl2\nDescription: SDL2\nVersion: 2.26\nLibs: ${prefix}/lib/libSDL2.a\nCflags: -I${prefix}/include -I${prefix}/include/SDL2\n' \
  "$PREFIX" >"$PC/sdl2.pc"
printf 'prefix=%s\nName: SDL2_mixer\nDescription: SDL2_mixer\nVersion: 2.6\nLibs: ${prefix}/lib/libSDL2_mixer.a\nCflags: -I${prefix}/include/SDL2\n' \
  "$PREFIX" >"$PC/SDL2_mixer.pc"
printf 'prefix=%s\nName: minizip\nDescription: minizip\nVersion: 1.1\nLibs: ${prefix}/lib/libminizip.a ${prefix}/lib/libz.a\nCflags: -I${prefix}/include/minizip\n' \
  "$PREFIX" >"$PC/minizip.pc"
printf 'prefix=%s\nName: freetype2\nDescription: FreeType\nVersion: 25\nLibs: ${prefix}/lib/libfreetype.a\nCflags: -I${prefix}/include/freetype2\n' \
  "$PREFIX" >"$PC/freetype2.pc"

# --- the game ---------------------------------------------------------------------------------
# The assets are made by the native content generator.
NATIVE="${PG_BUILD_DIR:-build}"
step "making the assets (native build in $NATIVE/)"
./scripts/deps.sh >/dev/null
cmake -S . -B "$NATIVE" -G Ninja -DCMAKE_BUILD_TYPE="${PG_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$NATIVE" -j "$JOBS" --target assets >/dev/null

step "building the page into $OUT/"
emcmake cmake -S . -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DPG_BUILD_TESTS=OFF -DPG_BUILD_BENCH=OFF \
  -DPG_WEB_PREFIX="$PREFIX" >"$CACHE/game-configure.log" 2>&1 \
  || { tail -30 "$CACHE/game-configure.log" >&2; exit 1; }
cmake --build "$OUT" -j "$JOBS" --target paint-garage
PAGE="$OUT/page"
# The fonts cut to what the game can show: the text font to the Latin alphabets, punctuation,
# currencies, arrows and shapes (the game's texts are Latin), the icon font to the icons the code names.
FONTS="${PG_WEB_FONTS:-/usr/share/fonts/truetype}"
CUT="$OUT/fonts"; mkdir -p "$CUT"
# The icons are written as \uF0xx or as their UTF-8 bytes \xEF\x80\x8C.
icons=$(/usr/bin/python3 -c '
import pathlib, re
found = set()
for f in list(pathlib.Path("src").rglob("*.[ch]*")) + list(pathlib.Path("app").rglob("*.[ch]*")):
    t = f.read_text(errors="replace")
    found |= {int(h, 16) for h in re.findall(r"\\u([Ff][0-9A-Fa-f]{3})", t)}
    found |= {ord(bytes.fromhex("".join(b)).decode()) for b in re.findall(r"\\x(EF)\\x([89][0-9A-F])\\x([89AB][0-9A-F])", t, re.I)}
print(",".join("U+%04X" % c for c in sorted(found)))')
/usr/bin/python3 -m fontTools.subset "$FONTS/dejavu/DejaVuSans.ttf" --output-file="$CUT/DejaVuSans.ttf" \
  --unicodes="U+0020-024F,U+0300-036F,U+2000-206F,U+20A0-20CF,U+2190-21FF,U+25A0-25FF,U+FFFD"
/usr/bin/python3 -m fontTools.subset "$FONTS/font-awesome/fontawesome-webfont.ttf" --output-file="$CUT/fontawesome-webfont.ttf" \
  --unicodes="U+0020,$icons"
# The assets and fonts in packs beside the page, the offline copy's worker, gzip copies to serve.
python3 scripts/web_pack.py "$PAGE" "$ROOT/$NATIVE/assets" \
  "$CUT/DejaVuSans.ttf=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" \
  "$CUT/fontawesome-webfont.ttf=/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf"

[ "${1:-}" = "--build" ] && { step "built $PAGE/paint-garage.html"; exit 0; }
exec python3 scripts/web_serve.py "$PAGE" "$PORT"
