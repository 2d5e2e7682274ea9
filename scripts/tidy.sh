#!/usr/bin/env bash
# Runs the checks of .clang-tidy over the game's sources with clang-tidy 14 (Debian's clang-tidy),
# reading how each file is compiled from BUILD_DIR/compile_commands.json (every preset writes one;
# configure and build BUILD_DIR first, so that generated headers exist). Exit 0 when every file is
# clean, 1 when any check fires (each finding is printed as an error), 2 on bad use.
#   bash scripts/tidy.sh [BUILD_DIR] [JOBS]               every source in the build
#   bash scripts/tidy.sh [BUILD_DIR] [JOBS] --changed REF  only the .cpp files changed since the branch
#                                                          left REF (git diff against the merge base,
#                                                          uncommitted edits too), the quick way before
#                                                          a commit
#   bash scripts/tidy.sh [BUILD_DIR] [JOBS] --sources      the game's own sources (engine, game, scenes,
#                                                          app, tools), not the tests and benchmarks
#   bash scripts/tidy.sh [BUILD_DIR] [JOBS] --tests        the tests and benchmarks alone
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-ci}
jobs=${2:-$(nproc)}
shift $(( $# > 2 ? 2 : $# ))

bash scripts/deps.sh clang-tidy

runner=""
for candidate in run-clang-tidy-14 run-clang-tidy; do
  if command -v "$candidate" >/dev/null 2>&1; then
    runner=$candidate
    break
  fi
done
if [ -z "$runner" ]; then
  echo "tidy: run-clang-tidy not found (Debian package clang-tidy)" >&2
  exit 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: $build/compile_commands.json is missing: configure a preset first (cmake --preset ci)" >&2
  exit 2
fi

root=$(pwd)
files="$root/(engine|game|scenes|app|tools|tests|bench)/.*\\.cpp\$"
if [ "${1:-}" = "--sources" ]; then
  files="$root/(engine|game|scenes|app|tools)/.*\\.cpp\$"
fi
if [ "${1:-}" = "--tests" ]; then
  files="$root/(tests|bench)/.*\\.cpp\$"
fi
if [ "${1:-}" = "--changed" ]; then
  [ $# -ge 2 ] || { echo "tidy: --changed needs a git revision" >&2; exit 2; }
  # Since the branch left REF: what moved on REF meanwhile (others' work on main) is not ours to check.
  base=$(git merge-base "$2" HEAD) || { echo "tidy: $2 is not a revision of this repository" >&2; exit 2; }
  mapfile -t changed < <(git diff --name-only --diff-filter=d "$base" -- '*.cpp')
  if [ ${#changed[@]} -eq 0 ]; then
    echo "tidy: no .cpp file changed since $2"
    exit 0
  fi
  files="$root/($(printf '%s|' "${changed[@]}" | sed 's/[.]/\\./g; s/|$//'))\$"
fi

start=$SECONDS
if "$runner" -p "$build" -j "$jobs" -quiet "$files" > "$build/tidy.log" 2>&1; then
  echo "tidy: clean ($((SECONDS - start)) s, $jobs jobs)"
  exit 0
fi
# The findings, without the counts of what was suppressed in system headers.
grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^clang-tidy-14 |^Error while processing' \
  "$build/tidy.log" | sed 's/\x1b\[[0-9;]*m//g' >&2 || true
echo "tidy: the checks of .clang-tidy fired (the whole output is in $build/tidy.log)" >&2
exit 1
