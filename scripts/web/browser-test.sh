#!/usr/bin/env bash
# The browser test: Debian's Chromium, headless, drives the built site (bash scripts/web.sh build)
# through the DevTools protocol and writes docs/screenshots/web-phone.png.
set -euo pipefail
cd "$(dirname "$0")/../.."
packages=(chromium nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
bash scripts/deps.sh "${packages[@]}"
# The DevTools client only (no browser of its own), at the locked version.
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
node tests/web/browser-test.js build-web/site docs/screenshots/web-phone.png
