#!/usr/bin/env bash
# Runs the game that is there, whichever way it was made: the build of `scripts/play.sh` (build/),
# of `scripts/test.sh` (build-ci/), of `scripts/package.sh` (build-package/), or the installed
# package (/usr/games/tavrune-blocks, also where root's PATH lacks /usr/games). Arguments go to the
# game. Builds nothing: it says which command makes one when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
for game in build/app/tavrune-blocks build-ci/app/tavrune-blocks build-package/app/tavrune-blocks \
    /usr/games/tavrune-blocks; do
  if [ -x "$game" ]; then exec "$game" "$@"; fi
done
if command -v tavrune-blocks >/dev/null 2>&1; then exec tavrune-blocks "$@"; fi
echo "No game built yet: run bash scripts/play.sh (or bash scripts/package.sh) first." >&2
exit 1
