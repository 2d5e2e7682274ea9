#!/usr/bin/env bash
# The browser test: Debian's Chromium, headless, drives the built site (bash scripts/web.sh build)
# through the DevTools protocol and writes docs/screenshots/web-phone.png; then Lighthouse (mobile)
# rates the site served with brotli and cache lifetimes, and prints its scores.
set -euo pipefail
cd "$(dirname "$0")/../.."
packages=(chromium nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
bash scripts/deps.sh "${packages[@]}"
# The DevTools client and Lighthouse (neither brings a browser of its own), at the locked versions.
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
status=0
node tests/web/browser-test.js build-web/site docs/screenshots/web-phone.png || status=1
# Lighthouse runs against Debian's Chromium; each figure is the median of three runs.
CHROME_PATH=$(command -v chromium) node tests/web/lighthouse.mjs build-web/site 3 build-web/lighthouse.json || status=1
exit "$status"
