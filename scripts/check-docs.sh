#!/usr/bin/env bash
# Checks that the architecture pages name only what exists: every repository path they give in
# backticks (engine/..., game/..., scenes/..., tests/..., ...) is a file or folder, and every C++ name
# they give in backticks with a namespace (`engine::ArtPainter::Register`) has its last part declared
# somewhere in the sources. Exit 0 when all are found, 1 otherwise (each missing one named).
set -euo pipefail
cd "$(dirname "$0")/.."

pages=(docs/ARCHITECTURE.md docs/architecture/*.md)
roots='(engine|game|scenes|tests|tools|bench|scripts|docs|resources|app|packaging)'
missing=0

while IFS= read -r hit; do
  page=${hit%%:*}
  token=${hit#*:}
  token=${token#\`}
  token=${token%\`}
  path=${token%% *}         # "scenes/Art*.cpp (painters)" -> the path part
  path=${path%%(*}
  path=${path%,}
  # A glob names a family of files: one match is enough.
  if compgen -G "$path" >/dev/null; then continue; fi
  # A class named by its path without the extension (`game/audio/SoundManager`).
  if [ -e "$path.h" ] || [ -e "$path.cpp" ]; then continue; fi
  echo "check-docs: $page names $path, which does not exist" >&2
  missing=1
done < <(grep -oE "\`$roots/[A-Za-z0-9_./*<>-]*\`" "${pages[@]}" | grep -v '<' || true)

while IFS= read -r hit; do
  page=${hit%%:*}
  token=${hit#*:}
  token=${token#\`}
  token=${token%\`}
  name=${token%%(*}
  last=${name##*::}
  [ -z "$last" ] && continue
  if ! grep -rqsw --include='*.h' --include='*.cpp' -- "$last" engine game scenes tools tests app; then
    echo "check-docs: $page names $token, and nothing declares $last" >&2
    missing=1
  fi
done < <(grep -oE '`(engine|game|scenes|testing_support|tools)::[A-Za-z0-9_:]*(\([^`]*\))?`' "${pages[@]}" || true)

if [ $missing -eq 0 ]; then
  echo "check-docs: every path and name in the architecture pages exists"
fi
exit $missing
