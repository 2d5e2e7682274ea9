#!/usr/bin/env bash
# Sets up, builds and runs the game. Extra arguments go to the game (see the README's options).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset default -G Ninja >/dev/null
cmake --build build --target tavrune-blocks
exec ./build/app/tavrune-blocks "$@"
