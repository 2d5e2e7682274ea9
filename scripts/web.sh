#!/usr/bin/env bash
# The game in a browser. "bash scripts/web.sh" sets up what it needs (Debian packages), builds the
# site into build-web/site/ and serves it at http://localhost:8000/ until Ctrl+C;
# "bash scripts/web.sh build" only builds. The site folder can be copied to any static web host.
# Unchanged sources build to the same bytes, so visitors keep what they have.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mode=${1:-serve}
case "$mode" in
  serve | build) ;;
  *) echo "usage: bash scripts/web.sh [build]" >&2; exit 2 ;;
esac

# Debian's emscripten runs its JavaScript tools with node modules from Debian (acorn).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Debian's own Python, which has fontTools from python3-fonttools.
python=/usr/bin/python3

bash scripts/deps.sh emscripten dpkg-dev python3 python3-fonttools brotli pngquant zopfli nodejs

jobs=${TAVRUNE_WEB_JOBS:-$(nproc)}
export TAVRUNE_WEB_JOBS=$jobs
cache=${TAVRUNE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrune-blocks/web}
export TAVRUNE_WEB_CACHE=$cache
out=build-web
site=$out/site
mkdir -p "$out"

export TAVRUNE_WEB_PREFIXES=$root/$out/lib-prefixes.txt
bash scripts/web/libs.sh
prefixes=$(paste -sd';' "$TAVRUNE_WEB_PREFIXES")

# The icons are painted by the game's own art code, with a desktop build of the icon tool.
cmake -S . -B "$out/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRUNE_TESTS=OFF -DTAVRUNE_BENCH=OFF >/dev/null
cmake --build "$out/host" -j "$jobs" --target tavrune-icons
"$out/host/tools/tavrune-icons" "$out/icons" 192 512 --maskable 512 >/dev/null

# The shipped resources, with the fonts cut down to what the game draws.
"$python" scripts/web/subset_fonts.py . "$out/resources"

# New library folders (another version or recipe): configure afresh, so that no package folder found
# for the last ones stays in the cache.
if [ "$(cat "$out/wasm/tavrune-prefixes.txt" 2>/dev/null)" != "$prefixes" ]; then
  rm -rf "$out/wasm/CMakeCache.txt" "$out/wasm/CMakeFiles"
fi
emcmake cmake -S . -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRUNE_WEB_RESOURCES="$root/$out/resources" \
  -DCMAKE_FIND_ROOT_PATH="$prefixes" -DSDL2_DIR="$(grep '/sdl2-[0-9]' "$TAVRUNE_WEB_PREFIXES")/lib/cmake/SDL2" \
  >/dev/null
echo "$prefixes" >"$out/wasm/tavrune-prefixes.txt"
cmake --build "$out/wasm" -j "$jobs" --target tavrune-blocks

# The site: the page, the program and its preloaded files, the manifest and icons, the service worker.
rm -rf "$site"
mkdir -p "$site/icons"
web=app/web
cp "$out/wasm/app/tavrune-blocks.wasm" "$out/wasm/app/tavrune-blocks.data" "$site/"
# The file packager stamps a random id into the script (for a cache of the .data in IndexedDB, which
# the game does not use): the data's own digest takes its place, so the bytes follow the sources.
data_id=$(sha256sum "$site/tavrune-blocks.data" | cut -c1-32 |
  sed -E 's/(.{8})(.{4})(.{4})(.{4})(.{12})/\1-\2-\3-\4-\5/')
sed -E "s/\"package_uuid\":\"[^\"]*\"/\"package_uuid\":\"$data_id\"/" "$out/wasm/app/tavrune-blocks.js" >"$site/tavrune-blocks.js"
grep -q "\"package_uuid\":\"$data_id\"" "$site/tavrune-blocks.js" || { echo "web: the package id was not replaced" >&2; exit 1; }
# The icons as 256-colour palettes without dithering (a quarter of the bytes; the art's smooth
# gradients need no dither at 256 colours; pngquant keeps the original when it cannot do so well),
# then packed tighter by zopflipng.
for icon in 192 512 maskable-512; do
  pngquant --quality 80-98 --nofs --speed 1 --strip --force --output "$out/icons/$icon.q.png" "$out/icons/$icon.png" ||
    cp "$out/icons/$icon.png" "$out/icons/$icon.q.png"
  zopflipng -y -m "$out/icons/$icon.q.png" "$site/icons/$icon.png" >/dev/null
done
# Every file but the page and the service worker is asked for with the build's digest in its address
# (?v=), which lets a host have browsers keep it for good.
versioned=(tavrune-blocks.js tavrune-blocks.wasm tavrune-blocks.data icons/192.png icons/512.png icons/maskable-512.png)
build=$(cd "$site" && cat "${versioned[@]}" | sha256sum | cut -c1-16)
sed -e "s|@BUILD@|$build|g" "$web/index.html" >"$site/index.html"
sed -e "s|@BUILD@|$build|g" "$web/manifest.webmanifest" >"$site/manifest.webmanifest"
files=(index.html manifest.webmanifest "${versioned[@]}")
version=$(cd "$site" && cat "${files[@]}" | sha256sum | cut -c1-16)
# The service worker keeps what a start with the network off needs: the page, the program, the
# manifest and the page's icon. The large icons are the browser's to fetch when the game is installed.
list="'./'"
for f in manifest.webmanifest tavrune-blocks.js tavrune-blocks.wasm tavrune-blocks.data icons/192.png; do
  list="$list, './$f?v=$build'"
done
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|$list|" "$web/sw.js" >"$site/sw.js"
# Brotli beside each compressible file, for hosts that serve precompressed files (scripts/web/serve.js
# does; so can nginx's brotli_static or a CDN); brotli keeps the source's time.
for f in index.html manifest.webmanifest sw.js tavrune-blocks.js tavrune-blocks.wasm tavrune-blocks.data; do
  brotli -q 11 -f -k "$site/$f"
done
echo "Site built in $root/$site ($(du -sk --exclude='*.br' "$site" | cut -f1) KiB; $(cat "$site"/*.br "$site"/icons/*.png | wc -c) bytes to send with brotli)"

if [ "$mode" = serve ]; then
  echo "Serving the game at http://localhost:8000/ with brotli and cache lifetimes (Ctrl+C to stop)"
  exec node scripts/web/serve.js "$site" 8000
fi
