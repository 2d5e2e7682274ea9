#!/usr/bin/env bash
# The browser test: Debian's Chromium, headless, drives the built site (bash scripts/web.sh build)
# through the DevTools protocol and writes docs/screenshots/web-phone.png.
set -euo pipefail
cd "$(dirname "$0")/../.."
packages=(chromium nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi
# The DevTools client only (no browser of its own), at the locked version.
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
node tests/web/browser-test.js build-web/site docs/screenshots/web-phone.png
