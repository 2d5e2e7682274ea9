#!/usr/bin/env bash
# Checks that the architecture pages name only what exists: every repository path they give in
# backticks (engine/..., game/..., scenes/..., tests/..., ...) is a file or folder, and every C++ name
# they give in backticks with a namespace (`engine::ArtPainter::Register`) has its last part declared
# somewhere in the sources; and that the screens tables of docs/architecture/screens.md match the scenes
# the built game makes (see below). Exit 0 when all hold, 1 otherwise (each missing one named).
#   bash scripts/check-docs.sh [--game PATH]   (default: build-ci/app/tavrune-blocks, then build/app/...)
set -euo pipefail
cd "$(dirname "$0")/.."
game=""
if [ "${1:-}" = "--game" ]; then
  game=${2:?check-docs: --game needs the path of the built game}
fi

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

# The screens tables (docs/architecture/screens.md) against the scenes the game builds. Each scene
# is dumped headless by the built game (`dump`, after its first frame; hidden panels included):
# - every object a row names (`GUI/ButtonPlay`, `Tutorial`) must be in its scene;
# - every root object of the scene needs a row (its own, or `Root/Child` rows);
# - every control (an object with a Button) right under a root needs its row, or its name in
#   backticks in its root's row (`ButtonPlay` → `PlayGame`); a name there with a wildcard stands for
#   a family the scene makes from a table (`[A-H]_[1-7]`: the editor's 56 cells, `Button*`).
# A missing or stale row is named with the scene and the object, so a new control is one row away.
screens_page=docs/architecture/screens.md
if [ -z "$game" ]; then
  for candidate in build-ci/app/tavrune-blocks build/app/tavrune-blocks; do
    if [ -x "$candidate" ]; then
      game=$candidate
      break
    fi
  done
fi
if [ -z "$game" ] || [ ! -x "$game" ]; then
  echo "check-docs: no built game to dump the scenes from (give --game PATH): the screens tables were not checked" >&2
  missing=1
elif ! command -v jq >/dev/null 2>&1; then
  echo "check-docs: jq is missing (Debian package jq, scripts/deps.sh installs it)" >&2
  missing=1
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  for scene in Main Game LevelCreator; do
    printf 'wait 2\ndump %s\nquit\n' "$work/$scene.json" > "$work/$scene.txt"
    if ! SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --headless --seed 1 --data-dir "$work/data" \
      --scene "$scene" --script "$work/$scene.txt" > "$work/$scene.log" 2>&1; then
      echo "check-docs: the game could not dump the scene \"$scene\":" >&2
      cat "$work/$scene.log" >&2
      missing=1
      continue
    fi
    # Every object as its path from the root ("GUI/ButtonPlay"), one a line.
    jq -r 'def walk_paths(prefix): (prefix + .name) as $p | $p, (.children[]? | walk_paths($p + "/"));
           .objects[] | walk_paths("")' "$work/$scene.json" > "$work/$scene.paths"
    jq -r '.objects[].name' "$work/$scene.json" > "$work/$scene.roots"
    # Controls right under a root: "Root/Child".
    jq -r '.objects[] | .name as $r | .children[]? | select(.components | index("Button")) | "\($r)/\(.name)"' \
      "$work/$scene.json" > "$work/$scene.controls"
    # The rows of the scene's table: "path<TAB>the rest of the row".
    awk -v scene="$scene" '
      /^#/ { inside = ($0 ~ "^### \"" scene "\"") ; next }
      inside && /^\| `/ {
        line = $0; sub(/^\| `/, "", line); path = line; sub(/`.*/, "", path)
        rest = line; sub(/^[^`]*`/, "", rest)
        print path "\t" rest
      }' "$screens_page" > "$work/$scene.rows"
    if [ ! -s "$work/$scene.rows" ]; then
      echo "check-docs: $screens_page has no table of objects under a heading ### \"$scene\"" >&2
      missing=1
      continue
    fi
    while IFS=$'\t' read -r path rest; do
      if ! awk -v p="$path" '$0 == p || substr($0, length($0) - length(p)) == "/" p { found = 1 } END { exit !found }' \
        "$work/$scene.paths"; then
        echo "check-docs: $screens_page, \"$scene\" table: the row \`$path\` names an object the scene does not build" >&2
        missing=1
      fi
    done < "$work/$scene.rows"
    while IFS= read -r root; do
      if ! cut -f1 "$work/$scene.rows" | grep -qE "^${root}(/|\$)"; then
        echo "check-docs: $screens_page, \"$scene\" table: no row for the root object \`$root\` the scene builds" >&2
        missing=1
      fi
    done < "$work/$scene.roots"
    while IFS= read -r control; do
      root=${control%%/*}
      child=${control#*/}
      if cut -f1 "$work/$scene.rows" | grep -qxF -- "$control"; then continue; fi
      row=$(awk -F'\t' -v r="$root" '$1 == r' "$work/$scene.rows")
      if grep -qE -- "\`($root/)?$child\`" <<<"$row"; then continue; fi
      named=0
      while IFS= read -r pattern; do
        pattern=${pattern#\`}
        pattern=${pattern%\`}
        pattern=${pattern#"$root/"}
        # shellcheck disable=SC2053 # the pattern is a glob on purpose
        if [[ $child == $pattern ]]; then
          named=1
          break
        fi
      done < <(grep -oE '`[^`]*[][*?][^`]*`' <<<"$row" || true)
      if [ $named -eq 1 ]; then continue; fi
      echo "check-docs: $screens_page, \"$scene\" table: the control \`$control\` has no row (add one, or name \`$child\` in the row of \`$root\`)" >&2
      missing=1
    done < "$work/$scene.controls"
  done
fi

if [ $missing -eq 0 ]; then
  echo "check-docs: every path and name in the architecture pages exists, and the screens tables match the scenes"
fi
exit $missing
