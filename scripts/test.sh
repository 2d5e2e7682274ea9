#!/usr/bin/env bash
# Sets up, builds and runs every test, stage by stage, each stage's time printed as it ends:
#   1. the Debian packages the build needs (scripts/deps.sh)
#   2. the quick set: the engine's and the game's unit tests and the layers check (label "quick"),
#      built alone, the first signal
#   3. the format check
#   4. the warnings-as-errors build and the rest of its tests (scenarios, the real executable, level
#      checks, docs, crash injection, fuzz replays, the package's prefix install)
#   5. clang-tidy over the game's sources (scripts/tidy.sh --sources)
#   6. a short soak run
#   7. the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer
#   8. the fuzz targets for a minute each
#   9. the Debian package and its check
#  10. the browser build, and 11. the game in headless Chromium
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

current="" current_start=$SECONDS
trap 'echo "test.sh: stage \"$current\" failed after $((SECONDS - current_start)) s" >&2' ERR
stage() {
  current=$1
  current_start=$SECONDS
  shift
  echo "test.sh: stage \"$current\""
  "$@"
  echo "test.sh: stage \"$current\" took $((SECONDS - current_start)) s"
}

deps() { bash scripts/deps.sh; }

# The unit tests alone: the test programs build without the scenario tests, the tools and the
# benchmarks, so a failing rule shows within minutes of a fresh clone.
quick() {
  cmake --preset ci -G Ninja >/dev/null
  cmake --build --preset quick -j "$jobs"
  ctest --preset quick -j "$jobs"
}

# Every tracked .cpp and .h as .clang-format lays it out (scripts/check-format.sh --fix mends it).
format() { bash scripts/check-format.sh; }

ci() {
  cmake --build build-ci -j "$jobs"
  ctest --test-dir build-ci --output-on-failure -j "$jobs" --label-exclude quick
}

# The checks of .clang-tidy over the game's own sources (the tests too take twice as long again:
# scripts/tidy.sh build-ci without --sources runs them all).
tidy() { bash scripts/tidy.sh build-ci "$jobs" --sources; }

# A short soak of the whole game: two rounds of every level with editor visits (the first is warm-up).
soak() { build-ci/bench/soak_bench --frames 400000; }

sanitize() {
  cmake --preset sanitize -G Ninja >/dev/null
  cmake --build build-sanitize -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
}

# Every fuzz target for 60 s, two at a time (clang's libFuzzer; the build-fuzz tree).
fuzz() { bash scripts/fuzz.sh 60 2; }

# The stripped release build, its Debian package, and the package's own check.
package() { bash scripts/package.sh; }

# The browser build (twice: the same sources make the same bytes), the game in headless Chromium at a
# phone's size, and Lighthouse's scores.
web() { bash scripts/web.sh build; }
same_bytes() { bash scripts/web/same-bytes.sh; }
browser() { bash scripts/web/browser-test.sh; }

total_start=$SECONDS
stage "deps" deps
stage "quick set" quick
stage "format" format
stage "ci build and tests" ci
stage "tidy" tidy
stage "soak" soak
stage "sanitizers" sanitize
stage "fuzz" fuzz
stage "package" package
stage "web build" web
stage "web same bytes" same_bytes
stage "browser test" browser
echo "test.sh: every stage passed in $((SECONDS - total_start)) s"
