#!/usr/bin/env bash
# The game in a browser. "bash scripts/web.sh" sets up what it needs (Debian packages), builds the
# site into build-web/site/ and serves it at http://localhost:8000/ until Ctrl+C;
# "bash scripts/web.sh build" only builds. The site folder can be copied to any static web host.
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

bash scripts/deps.sh emscripten dpkg-dev python3 python3-fonttools

jobs=${TAVRUNE_WEB_JOBS:-$(nproc)}
export TAVRUNE_WEB_JOBS=$jobs
cache=${TAVRUNE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrune-blocks/web}
export TAVRUNE_WEB_CACHE=$cache
bash scripts/web/libs.sh
emver=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')
prefixes=$(paste -sd';' "$cache/prefixes-em$emver.txt")

out=build-web
site=$out/site
mkdir -p "$out"

# The icons are painted by the game's own art code, with a desktop build of the icon tool.
cmake -S . -B "$out/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRUNE_TESTS=OFF -DTAVRUNE_BENCH=OFF >/dev/null
cmake --build "$out/host" -j "$jobs" --target tavrune-icons
"$out/host/tools/tavrune-icons" "$out/icons" 192 512 >/dev/null

# The shipped resources, with the fonts cut down to what the game draws.
"$python" scripts/web/subset_fonts.py . "$out/resources"

emcmake cmake -S . -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRUNE_WEB_RESOURCES="$root/$out/resources" \
  -DCMAKE_FIND_ROOT_PATH="$prefixes" -DSDL2_DIR="$(grep '/sdl2-[0-9]' "$cache/prefixes-em$emver.txt")/lib/cmake/SDL2" \
  >/dev/null
cmake --build "$out/wasm" -j "$jobs" --target tavrune-blocks

# The site: the page, the program and its preloaded files, the manifest and icons, the service worker.
rm -rf "$site"
mkdir -p "$site/icons"
web=engine/platform/web
cp "$web/index.html" "$web/manifest.webmanifest" "$site/"
cp "$out/wasm/app/tavrune-blocks.js" "$out/wasm/app/tavrune-blocks.wasm" "$out/wasm/app/tavrune-blocks.data" "$site/"
cp "$out/icons/192.png" "$out/icons/512.png" "$site/icons/"
files=(index.html manifest.webmanifest tavrune-blocks.js tavrune-blocks.wasm tavrune-blocks.data icons/192.png icons/512.png)
version=$(cd "$site" && cat "${files[@]}" | sha256sum | cut -c1-16)
list="'./'"
for f in "${files[@]}"; do list="$list, './$f'"; done
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|$list|" "$web/sw.js" >"$site/sw.js"
echo "Site built in $root/$site ($(du -sk "$site" | cut -f1) KiB)"

if [ "$mode" = serve ]; then
  echo "Serving the game at http://localhost:8000/ (Ctrl+C to stop)"
  exec "$python" -m http.server 8000 --bind 127.0.0.1 --directory "$site"
fi
