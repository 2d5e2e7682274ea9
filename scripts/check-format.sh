#!/usr/bin/env bash
# Checks every tracked .cpp and .h against the repository's .clang-format and names each file that
# differs. Exit 0 when all are formatted, 1 when any is not, 2 when clang-format is missing.
# `--fix` formats the differing files in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=""
for candidate in clang-format clang-format-14 clang-format-15 clang-format-16; do
  if command -v "$candidate" >/dev/null 2>&1; then
    formatter=$candidate
    break
  fi
done
if [ -z "$formatter" ]; then
  echo "check-format: clang-format not found (Debian package clang-format)" >&2
  exit 2
fi

fix=0
[ "${1:-}" = "--fix" ] && fix=1

bad=()
while IFS= read -r -d '' file; do
  if ! "$formatter" --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
    bad+=("$file")
  fi
done < <(git ls-files -z -- '*.cpp' '*.h')

if [ ${#bad[@]} -eq 0 ]; then
  echo "check-format: every tracked .cpp and .h matches .clang-format"
  exit 0
fi
if [ $fix -eq 1 ]; then
  "$formatter" --style=file -i "${bad[@]}"
  echo "check-format: formatted ${#bad[@]} file(s)"
  exit 0
fi
printf 'check-format: not formatted: %s\n' "${bad[@]}" >&2
echo "check-format: ${#bad[@]} file(s) differ from .clang-format (run scripts/check-format.sh --fix)" >&2
exit 1
