#!/usr/bin/env bash
# Builds the browser site a second time from the same sources, with the program linked anew, and
# checks that every file of it comes out byte for byte the same: an unchanged rebuild keeps the
# service worker's version, so visitors download nothing again. Run after "bash scripts/web.sh build".
set -euo pipefail
cd "$(dirname "$0")/../.."
site=build-web/site
[ -f "$site/index.html" ] || { echo "same-bytes: no site in $site (bash scripts/web.sh build)" >&2; exit 1; }
digests() { (cd "$site" && find . -type f | LC_ALL=C sort | xargs sha256sum); }
before=$(digests)
rm -f build-web/wasm/app/tavrune-blocks.js build-web/wasm/app/tavrune-blocks.wasm build-web/wasm/app/tavrune-blocks.data
bash scripts/web.sh build >/dev/null
after=$(digests)
if [ "$before" = "$after" ]; then
  echo "same-bytes: the rebuilt site is byte for byte the same ($(wc -l <<<"$after") files)"
  echo "1 passed, 0 failed"
else
  echo "same-bytes: FAIL: files differ after a rebuild of the same sources:"
  diff <(echo "$before") <(echo "$after") | sed -n 's/^> /  /p'
  echo "0 passed, 1 failed"
  exit 1
fi
