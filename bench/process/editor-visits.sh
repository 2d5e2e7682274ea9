#!/bin/sh
# Menu -> editor -> menu, N times, headless: the wall time and the peak memory of the whole run, for
# each N given (default 50 400 1600). Both should grow no more than linearly with N (time) and stay
# flat (memory): screens that come and go leave nothing behind.
#   bench/process/editor-visits.sh build/app/tavrune-blocks [N...]
set -eu
game=${1:?usage: editor-visits.sh GAME [N...]}
shift
[ $# -gt 0 ] || set -- 50 400 1600
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in "$@"; do
    script="$work/visits-$n.txt"
    i=0
    : > "$script"
    while [ "$i" -lt "$n" ]; do
        printf 'until GUI/ButtonLevelEditor 600\nclick GUI/ButtonLevelEditor\nuntil Top/ButtonHome 600\nclick Top/ButtonHome\n' >> "$script"
        i=$((i + 1))
    done
    echo quit >> "$script"
    rm -rf "$work/data"
    /usr/bin/time -f "$n visits: %e s, peak %M KB" "$game" --headless --seed 1 --data-dir "$work/data" \
        --script "$script" 2>&1 >/dev/null | tail -n 1
done
