#!/usr/bin/env bash
# Checks a built Debian package of the game: unpacked into a scratch root (dpkg -x), the installed game
# plays level 1 to a win headless from another working directory and keeps the progress under its
# default data directory; the desktop entry and the AppStream data pass their validators, the runtime
# dependencies were computed, and lintian reports no error.
# Usage: tests/packaging/check-deb.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-deb: $*" >&2; exit 1; }

root="$work/root"
dpkg -x "$deb" "$root"
game="$root/usr/games/tavrune-blocks"
[ -x "$game" ] || fail "no executable usr/games/tavrune-blocks in the package"

# The default data directory of a player whose home is in the scratch folder.
mkdir -p "$work/home" "$work/elsewhere"
(cd "$work/elsewhere" && env -u XDG_DATA_HOME HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$game" --headless --seed 1 --script "$here/win-level1.txt") > "$work/run.log" 2>&1 ||
    { cat "$work/run.log" >&2; fail "the installed game did not play level 1 to a win"; }
data="$work/home/.local/share/tavrune-blocks"
grep -q "^LevelComplete_1=[1-9]" "$data/prefs.txt" && grep -q "^Star1_Level_1=1" "$data/prefs.txt" ||
    fail "no win of level 1 in $data/prefs.txt"
grep -qF "Shipped resources: $root/usr/share/tavrune-blocks" "$data/tavrune-blocks.log" ||
    fail "the installed game did not read the package's resources"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the game wrote into its working directory"

desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl2-2.0-0 libsdl2-image libsdl2-ttf libbox2d libc6 libstdc++6; do
    grep -q "$lib" <<< "$depends" || fail "the computed dependencies miss $lib"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in the games section"
version=$(dpkg-deb -f "$deb" Version)
zcat "$root/usr/share/doc/tavrune-blocks/changelog.Debian.gz" | head -1 | grep -qF "($version)" ||
    fail "the changelog's last entry is not version $version"

# lintian: errors fail the check; warnings are listed for the record.
lintian --fail-on error --display-info "$deb" | tee "$work/lintian.txt" || fail "lintian reports errors"
echo "lintian: $(grep -c '^E:' "$work/lintian.txt" || true) errors, $(grep -c '^W:' "$work/lintian.txt" || true) warnings"
echo "binary: $(stat -c %s "$game") bytes; package: $(stat -c %s "$deb") bytes"
echo "check-deb: $(basename "$deb") is good"
