#!/usr/bin/env bash
# Side-by-side whole-process figures of the game and of LBreakout2 (Debian's lbreakout2, run as a
# black box: started, looked at and clicked, nothing else) in one interleaved run under Xvfb. Each
# game is pinned to a core of its own (Xvfb and the tools to a third); every round measures ours,
# then the peer, so both see the same machine. Medians of the rounds with min-max:
#   - start to the first pixel (the first grab of the window that is not one colour),
#   - start to the menu fully drawn (the first grab of the picture that then stays unchanged),
#   - share of a core on the idle menu, over SECONDS,
#   - share of a core in play, over SECONDS: ours on a full board at 720 x 1280 (autoplay in level 1),
#     the peer at 640 x 480 with its frame rate capped at 100 fps (clicked to keep its ball in play),
#   - peak memory in play (VmHWM).
# Not part of CI: a benchmark. Installs what it needs (xvfb, xdotool, lbreakout2, a C compiler and
# the X11 and XShm headers for the window watcher) with apt-get when missing.
# Usage: bench/process/compare.sh [path/to/tavrune-blocks] [rounds (3)] [seconds (20)]
set -euo pipefail
game=$(realpath "${1:-build/app/tavrune-blocks}")
rounds=${2:-3}
seconds=${3:-20}
here=$(cd "$(dirname "$0")" && pwd)
peer=/usr/games/lbreakout2

need=()
for p in xvfb xdotool lbreakout2 gcc libx11-dev libxext-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ((${#need[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -q
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q "${need[@]}"
fi
[ -x "$game" ] || { echo "no game at $game (build it first)"; exit 2; }

work=$(mktemp -d)
cc -O2 -o "$work/watch" "$here/watch.c" -lXext -lX11

# Cores: ours, the peer's, and one for Xvfb and the tools (override with OURS_CORE, PEER_CORE, TOOL_CORE).
cores=$(nproc)
ours_core=${OURS_CORE:-$((cores > 3 ? 1 : 0))}
peer_core=${PEER_CORE:-$((cores > 3 ? 2 : 0))}
tool_core=${TOOL_CORE:-$((cores > 3 ? 3 : 0))}
ticks=$(getconf CLK_TCK)

display=:$((90 + RANDOM % 100))
taskset -c "$tool_core" Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
running=""
cleanup() {
  [ -n "$running" ] && kill -- "-$running" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
sleep 1
export DISPLAY=$display SDL_AUDIODRIVER=dummy

# The peer's settings, made by the peer itself on a first start, with the frame rate at 100 fps.
mkdir -p "$work/peer-home"
HOME=$work/peer-home timeout 3 "$peer" >/dev/null 2>&1 || true
conf=$work/peer-home/.lgames/lbreakout2.conf
[ -f "$conf" ] || { echo "LBreakout2 wrote no settings file"; exit 2; }
sed -i 's/^fps\xbb[0-9]*/fps\xbb1/' "$conf"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
share() { awk -v a="$1" -v b="$2" -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.2f", (b - a) / t / s * 100 }'; }
peak_mib() { awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
stop() {
  kill -- "-$1" 2>/dev/null || kill "$1" 2>/dev/null || true
  running=""
  # Gone, and its window with it: the next start must not find the old window (X may reuse its id).
  for _ in $(seq 100); do [ -d "/proc/$1" ] || break; sleep 0.05; done
  sleep 0.5
}

# Starts one game under the watcher for 5 s (a loaded machine starts slowly): "pid first settled".
start() {
  local core=$1
  shift
  taskset -c "$tool_core" "$work/watch" "$core" 5 "$@" >"$work/watch.out"
  awk '/^pid/ {print $2, $4, $6}' "$work/watch.out"
}

# One start: first pixel, menu drawn, then the idle share of the menu.
startup_idle() { # which
  local run pid first settled a b
  if [ "$1" = ours ]; then
    run=$(mktemp -d -p "$work")
    read -r pid first settled < <(start "$ours_core" "$game" --data-dir "$run" --seed 1)
  else
    run=$(mktemp -d -p "$work")
    cp -r "$work/peer-home/." "$run/"
    read -r pid first settled < <(HOME=$run start "$peer_core" "$peer")
  fi
  running=$pid
  a=$(cpu_ticks "$pid")
  sleep "$seconds"
  b=$(cpu_ticks "$pid")
  echo "$first $settled $(share "$a" "$b")"
  stop "$pid"
}

# One play: the share of a core and the peak memory in play.
play() { # which
  local run pid first settled a b win peak
  run=$(mktemp -d -p "$work")
  if [ "$1" = ours ]; then
    read -r pid first settled < <(start "$ours_core" "$game" --data-dir "$run" --seed 1 \
      --script "$here/autoplay-level1.txt")
    running=$pid
    sleep 1 # the script has reached level 1 during the watch; the autoplay launches the ball
    a=$(cpu_ticks "$pid")
    sleep "$seconds"
    b=$(cpu_ticks "$pid")
  else
    cp -r "$work/peer-home/." "$run/"
    read -r pid first settled < <(HOME=$run start "$peer_core" "$peer")
    running=$pid
    win=$(xdotool search --pid "$pid" --name LBreakout2 | head -1)
    # Local Game, Start Original Set, then a click for the level's title and one to launch.
    xdotool mousemove --window "$win" 180 270 click 1
    sleep 0.7
    xdotool mousemove --window "$win" 183 279 click 1
    sleep 1.5
    xdotool mousemove --window "$win" 320 400 click 1
    sleep 0.3
    xdotool click 1
    sleep 1
    a=$(cpu_ticks "$pid")
    # A lost ball waits on the paddle for a click: click once a second so one is always in play.
    for _ in $(seq "$seconds"); do
      sleep 1
      taskset -c "$tool_core" xdotool click 1 || true
    done
    b=$(cpu_ticks "$pid")
  fi
  peak=$(peak_mib "$pid")
  echo "$(share "$a" "$b") $peak"
  stop "$pid"
}

results=$work/results.txt
: >"$results"
for round in $(seq "$rounds"); do
  for who in ours peer; do
    read -r first settled idle < <(startup_idle "$who")
    read -r busy peak < <(play "$who")
    echo "round $round $who: first pixel $first ms, menu drawn $settled ms, idle $idle %, play $busy %, peak in play $peak MiB"
    echo "$who first $first" >>"$results"
    echo "$who settled $settled" >>"$results"
    echo "$who idle $idle" >>"$results"
    echo "$who play $busy" >>"$results"
    echo "$who peak $peak" >>"$results"
  done
done

# "median (min-max)" of one figure of one game.
summary() {
  grep "^$1 $2 " "$results" | awk '{print $3}' | grep -v -- '-' | sort -g |
    awk '{v[NR] = $1} END {
      if (NR == 0) { print "-"; exit }
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%g (%g-%g)\n", m, v[1], v[NR] }'
}
echo
echo "$rounds rounds, ${seconds} s each, medians (min-max); ours on core $ours_core, the peer on core $peer_core"
printf '| %-44s | %-22s | %-22s |\n' figure peer ours
printf '|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..46})" "$(printf -- '-%.0s' {1..24})" "$(printf -- '-%.0s' {1..24})"
for f in "peak memory in play (MiB):peak" "start to the menu fully drawn (ms):settled" \
  "start to the first pixel (ms):first" "play, share of a core (%):play" "idle menu, share of a core (%):idle"; do
  printf '| %-44s | %-22s | %-22s |\n' "${f%%:*}" "$(summary peer "${f##*:}")" "$(summary ours "${f##*:}")"
done
