#!/usr/bin/env bash
# Sets up, builds and runs every test: the format check, the warnings-as-errors build with its tests and level checks,
# a short soak run, then the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz
# targets for a minute each, then the Debian package, then the browser build in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

# Every tracked .cpp and .h as .clang-format lays it out (scripts/check-format.sh --fix mends it).
bash scripts/check-format.sh

cmake --preset ci -G Ninja >/dev/null
cmake --build build-ci -j "$jobs"
ctest --test-dir build-ci --output-on-failure -j "$jobs"

# A short soak of the whole game: two rounds of every level with editor visits (the first is warm-up).
build-ci/bench/soak_bench --frames 400000

cmake --preset sanitize -G Ninja >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# Every fuzz target for 60 s, two at a time (clang's libFuzzer; the build-fuzz tree).
bash scripts/fuzz.sh 60 2

# The stripped release build, its Debian package, and the package's own check.
bash scripts/package.sh

# The browser build (twice: the same sources make the same bytes), the game in headless Chromium at a
# phone's size, and Lighthouse's scores.
bash scripts/web.sh build
bash scripts/web/same-bytes.sh
bash scripts/web/browser-test.sh
