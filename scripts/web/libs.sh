#!/usr/bin/env bash
# Builds SDL2, SDL2_image, SDL2_ttf (with FreeType) and Box2D for WebAssembly from Debian's own
# source packages, at the versions the desktop build links against. Debian's emscripten ships no SDL2 port
# and a frozen cache, so the ports cannot be fetched or built into it.
# Each library is installed under "$TAVRUNE_WEB_CACHE/<name>-<version>-em<emcc version>-<recipe digest>" and skipped when
# that folder already holds a finished build. Prints nothing but progress; the prefixes are written one
# a line to "$TAVRUNE_WEB_PREFIXES" (the caller's own file: builds of other checkouts share the cache
# and may use other recipes).
set -euo pipefail
# Debian's emscripten runs its JavaScript tools with node modules from Debian (acorn); a node from
# elsewhere does not look in that folder by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

cache=${TAVRUNE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrune-blocks/web}
jobs=${TAVRUNE_WEB_JOBS:-$(nproc)}
mkdir -p "$cache/build" "$cache/src"
emver=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')
[ -n "$emver" ] || { echo "web libs: cannot read the emcc version" >&2; exit 1; }

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# apt-get source needs deb-src entries; mirror the machine's own Debian entries (same suites) once.
ensure_deb_src() {
  if apt-get source --print-uris libsdl2 >/dev/null 2>&1; then return; fi
  local list=/etc/apt/sources.list.d/tavrune-deb-src.sources
  local tmp
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    [ "$f" = "$list" ] && continue
    grep -q 'debian' "$f" || continue
    # deb822 stanzas: turn "Types: deb" into deb-src and keep URIs/Suites/Components/Signed-By.
    sed -n '/^Types:/{s/^Types:.*/Types: deb-src/};/^[#]/d;p' "$f" >>"$tmp"
    echo >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb[[:space:]]' /etc/apt/sources.list | grep debian |
      sed -E 's/^deb[[:space:]]/deb-src /' >"${tmp}.list" || true
  fi
  if [ -s "$tmp" ]; then "${sudo_cmd[@]}" cp "$tmp" "$list"; fi
  if [ -s "${tmp}.list" ]; then "${sudo_cmd[@]}" cp "${tmp}.list" /etc/apt/sources.list.d/tavrune-deb-src.list; fi
  rm -f "$tmp" "${tmp}.list"
  "${sudo_cmd[@]}" apt-get update -qq
}

# The Debian source version of the package the desktop build uses (falls back to the candidate).
source_version() {
  local v
  v=$(dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true)
  [ -n "$v" ] || v=$(apt-cache policy "$1" | sed -n 's/ *Candidate: //p')
  echo "$v"
}

fetch_source() { # srcpkg version dest
  local src=$1 ver=$2 dest=$3
  if [ -f "$dest/.unpacked" ]; then return; fi
  rm -rf "$dest" "$dest.tmp"
  mkdir -p "$dest.tmp"
  # dpkg-source applies Debian's patches, so the sources match the desktop libraries.
  (cd "$dest.tmp" && apt-get source -qq --download-only "$src=$ver" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true
    dpkg-source -x ./*.dsc src >/dev/null 2>&1)
  mv "$dest.tmp/src" "$dest"
  rm -rf "$dest.tmp"
  touch "$dest/.unpacked"
}

# What each library is built with. The web needs less than the desktop: no system iconv (musl's
# brings 140 kB of Asian code pages), no YUV textures or RLE surfaces, and of FreeType only TrueType
# with the auto-hinter the game's light hinting uses (freetype-modules.h; no bytecode interpreter, no
# other font formats, no WOFF and so no zlib). All but Box2D are built for size: the game's drawing
# goes through WebGL, and its physics step is Box2D's.
# One argument a line.
declare -A args_of deps_of
args_of[sdl2]="-DCMAKE_BUILD_TYPE=MinSizeRel
-DSDL_SHARED=OFF
-DSDL_STATIC=ON
-DSDL_TEST=OFF
-DSDL2_DISABLE_SDL2MAIN=ON
-DSDL_SYSTEM_ICONV=OFF
-DCMAKE_C_FLAGS=-DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0"
args_of[freetype]="-DCMAKE_BUILD_TYPE=MinSizeRel
-DFT_DISABLE_ZLIB=ON
-DFT_DISABLE_BZIP2=ON
-DFT_DISABLE_PNG=ON
-DFT_DISABLE_HARFBUZZ=ON
-DFT_DISABLE_BROTLI=ON"
args_of[box2d]="-DCMAKE_BUILD_TYPE=Release
-DBOX2D_BUILD_UNIT_TESTS=OFF
-DBOX2D_BUILD_TESTBED=OFF
-DBOX2D_BUILD_DOCS=OFF"
args_of[sdl2-ttf]="-DCMAKE_BUILD_TYPE=MinSizeRel
-DSDL2TTF_VENDORED=OFF
-DSDL2TTF_HARFBUZZ=OFF
-DSDL2TTF_SAMPLES=OFF"
args_of[sdl2-image]="-DCMAKE_BUILD_TYPE=MinSizeRel
-DSDL2IMAGE_VENDORED=OFF
-DSDL2IMAGE_BACKEND_STB=ON
-DSDL2IMAGE_SAMPLES=OFF
-DSDL2IMAGE_DEPS_SHARED=OFF
$(printf -- '-DSDL2IMAGE_%s=OFF\n' AVIF JPG JXL TIF WEBP BMP GIF LBM PCX PNM QOI SVG TGA XCF XPM XV)
-DSDL2IMAGE_PNG=ON"
deps_of[sdl2-ttf]="sdl2 freetype"
deps_of[sdl2-image]=sdl2
here=$(cd "$(dirname "$0")" && pwd)

# Set up between configuring and building (the configured tree's own headers come first).
prepare_freetype() { # build dir
  local config=$1/include/freetype/config
  cp "$here/freetype-modules.h" "$config/ftmodule.h"
  local option
  for option in TT_CONFIG_OPTION_BYTECODE_INTERPRETER FT_CONFIG_OPTION_USE_ZLIB; do
    sed -i "s|^#define $option\$|/* & */|" "$config/ftoption.h"
    if grep -q "^#define $option\$" "$config/ftoption.h"; then
      echo "web libs: cannot turn off FreeType's $option" >&2
      return 1
    fi
  done
  return 0
}

# A library's folder names its Debian version and a digest of how it is built (its options, the
# set-up above, and its dependencies' folders), so a change of recipe builds it anew.
declare -A prefix_of
for lib in sdl2:libsdl2-dev freetype:libfreetype-dev box2d:libbox2d-dev sdl2-ttf:libsdl2-ttf-dev \
           sdl2-image:libsdl2-image-dev; do
  name=${lib%%:*}
  ver=$(source_version "${lib#*:}")
  [ -n "$ver" ] || { echo "web libs: no Debian version for ${lib#*:}" >&2; exit 1; }
  recipe="${args_of[$name]}"
  [ "$name" = freetype ] && recipe+=$(declare -f prepare_freetype; cat "$here/freetype-modules.h")
  for dep in ${deps_of[$name]:-}; do recipe+=" ${prefix_of[$dep]}"; done
  digest=$(printf '%s' "$recipe" | sha256sum | cut -c1-8)
  prefix_of[$name]="$cache/$name-${ver//[^A-Za-z0-9.+-]/_}-em$emver-$digest"
done
all_prefixes=$(IFS=';'; echo "${prefix_of[*]}")

build_lib() { # name srcpkg binpkg
  local name=$1 src=$2 bin=$3
  local args
  mapfile -t args < <(grep -v "^$" <<<"${args_of[$name]}")
  local ver
  ver=$(source_version "$bin")
  local prefix=${prefix_of[$name]}
  local key
  key=$(basename "$prefix")
  # Two builds sharing the cache (a developer and CI) take turns per library.
  exec {lock}>"$cache/$key.lock"
  flock "$lock"
  if [ -f "$prefix/.built" ]; then echo "web libs: $key cached"; return; fi
  echo "web libs: building $key"
  local srcdir="$cache/src/$src-$ver"
  fetch_source "$src" "$ver" "$srcdir"
  local bdir="$cache/build/$key"
  # The other libraries are found only in their own prefixes (each a root of the WebAssembly
  # sysroot's kind), never among the machine's own libraries; SDL2 by its folder, since the sysroot
  # holds a stand-in package file that asks for Emscripten's own SDL2 port.
  rm -rf "$bdir" "$prefix"
  emcmake cmake -S "$srcdir" -B "$bdir" -G Ninja -Wno-dev \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_FIND_ROOT_PATH="$all_prefixes" -DSDL2_DIR="${prefix_of[sdl2]}/lib/cmake/SDL2" \
    "${args[@]}" >"$bdir.log" 2>&1 ||
    { tail -40 "$bdir.log" >&2; exit 1; }
  if declare -F "prepare_${name//-/_}" >/dev/null; then "prepare_${name//-/_}" "$bdir" || exit 1; fi
  cmake --build "$bdir" -j "$jobs" >>"$bdir.log" 2>&1 || { tail -40 "$bdir.log" >&2; exit 1; }
  cmake --install "$bdir" >>"$bdir.log" 2>&1 || { tail -40 "$bdir.log" >&2; exit 1; }
  touch "$prefix/.built"
  rm -rf "$bdir"
  echo "web libs: built $key"
}

# Runs builds side by side and fails when any of them failed.
wait_all() {
  local failed=0
  for pid in "$@"; do wait "$pid" || failed=1; done
  [ "$failed" -eq 0 ] || { echo "web libs: a library build failed" >&2; exit 1; }
}

ensure_deb_src

# SDL2, FreeType and Box2D need nothing else; the SDL2 add-ons follow them.
build_lib sdl2 libsdl2 libsdl2-dev &
p1=$!
build_lib freetype freetype libfreetype-dev &
p2=$!
build_lib box2d box2d libbox2d-dev &
p3=$!
wait_all "$p1" "$p2" "$p3"
build_lib sdl2-ttf libsdl2-ttf libsdl2-ttf-dev &
p1=$!
build_lib sdl2-image libsdl2-image libsdl2-image-dev &
p2=$!
wait_all "$p1" "$p2"

printf '%s\n' "${prefix_of[@]}" >"${TAVRUNE_WEB_PREFIXES:-$cache/prefixes-em$emver.txt}"
echo "web libs: ready in $cache"
