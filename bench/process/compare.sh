#!/usr/bin/env bash
# Whole-process figures of the game beside two yardsticks, in one interleaved run under Xvfb:
#   - the floor: bench/process/floor.c, SDL2 alone with the window opened the game's way (720 x 1280,
#     the software renderer): a 64 x 64 rect shown every frame at 60 fps ("rect", the floor of play),
#     waiting on events ("wait") and a 60 Hz poll that draws nothing ("poll"), the floors of idle;
#   - the peer: LBreakout2 (Debian's lbreakout2, run as a black box: started, looked at and clicked).
# Each program is pinned to a core of its own (Xvfb and the tools to a fourth); every round measures
# the floor, ours, then the peer, so all see the same machine. Medians of the rounds with min-max:
#   - start to the first pixel (the first grab of the window that is not one colour),
#   - start to the screen fully drawn (the first grab of the picture that then stays unchanged),
#   - shared libraries mapped 3 s after the start,
#   - share of a core on the idle menu over SECONDS, and the wake-ups a second of the main thread and
#     of all other threads together (context switches, as the kernel counts them),
#   - share of a core in play over SECONDS: ours on a full board at 720 x 1280 for the whole window
#     (level 30 copied as level 1 into the run's data folder, played by the autoplay), the peer at
#     640 x 480 with its frame rate capped at 100 fps (clicked to keep its ball in play),
#   - peak resident memory in play (VmHWM) and the proportional set size at the end of play (Pss).
# Then the ratios ours / floor and ours / peer of each figure.
# With BEFORE=path/to/an/older/tavrune-blocks, that build is measured too in every round, right after
# ours on ours' core, and a second table gives each figure before and now (ours / before).
# Not part of CI: a benchmark. Installs what it needs (xvfb, xdotool, lbreakout2, a C compiler, the X11,
# XShm and SDL2 headers) with apt-get when missing.
# Usage: bench/process/compare.sh [path/to/tavrune-blocks] [rounds (3)] [seconds (20)]
set -euo pipefail
game=$(realpath "${1:-build/app/tavrune-blocks}")
rounds=${2:-3}
seconds=${3:-20}
here=$(cd "$(dirname "$0")" && pwd)
resources=$(cd "$here/../../resources" && pwd)
peer=/usr/games/lbreakout2

need=()
for p in xvfb xdotool lbreakout2 gcc libx11-dev libxext-dev libsdl2-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ((${#need[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -q
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q "${need[@]}"
fi
[ -x "$game" ] || { echo "no game at $game (build it first)"; exit 2; }
before=""
if [ -n "${BEFORE:-}" ]; then
  before=$(realpath "$BEFORE")
  [ -x "$before" ] || { echo "no game at $before (BEFORE)"; exit 2; }
fi

work=$(mktemp -d)
cc -O2 -o "$work/watch" "$here/watch.c" -lXext -lX11
# shellcheck disable=SC2046
cc -O2 -o "$work/floor" "$here/floor.c" $(pkg-config --cflags --libs sdl2)

# Cores: ours, the peer's, the floor's, and one for Xvfb and the tools (override with OURS_CORE,
# PEER_CORE, FLOOR_CORE, TOOL_CORE).
cores=$(nproc)
ours_core=${OURS_CORE:-$((cores > 4 ? 1 : 0))}
peer_core=${PEER_CORE:-$((cores > 4 ? 2 : 0))}
floor_core=${FLOOR_CORE:-$((cores > 4 ? 4 : 0))}
tool_core=${TOOL_CORE:-$((cores > 4 ? 3 : 0))}

xvfb=""
display=""
# The X server for the run, on a display number no other server holds, started again should it
# have gone (a busy machine's OOM killer, say). Ready once its socket is there.
ensure_x() {
  [ -n "$xvfb" ] && kill -0 "$xvfb" 2>/dev/null && return
  [ -n "$xvfb" ] && echo "the X server went; starting it again"
  local n
  for _ in $(seq 50); do
    n=$((90 + RANDOM % 400))
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  display=:$n
  taskset -c "$tool_core" Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    [ -S "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  sleep 0.3
  export DISPLAY=$display
}
running=""
cleanup() {
  [ -n "$running" ] && kill -- "-$running" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
ensure_x
export SDL_AUDIODRIVER=dummy

# The peer's settings, made by the peer itself on a first start, with the frame rate at 100 fps.
mkdir -p "$work/peer-home"
HOME=$work/peer-home timeout 3 "$peer" >/dev/null 2>&1 || true
conf=$work/peer-home/.lgames/lbreakout2.conf
[ -f "$conf" ] || { echo "LBreakout2 wrote no settings file"; exit 2; }
sed -i 's/^fps\xbb[0-9]*/fps\xbb1/' "$conf"

# CPU time so far in nanoseconds, summed over the threads (the scheduler's own account: the kernel's
# tick counts in /proc/PID/stat are a hundredth of a second, too coarse for an idle screen). A thread
# that ends within the window takes its time with it; the programs measured keep theirs.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }
share() { awk -v a="$1" -v b="$2" -v s="$seconds" 'BEGIN { printf "%.3f", (b - a) / 1e9 / s * 100 }'; }
peak_mib() { awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
pss_mib() { awk '/^Pss:/ {printf "%.1f", $2 / 1024}' "/proc/$1/smaps_rollup"; }
libraries() { awk '$6 ~ /\.so/ {print $6}' "/proc/$1/maps" | sort -u | wc -l; }
# Context switches so far: "main others" (the main thread's, and those of every other thread).
switches() {
  local pid=$1 main=0 others=0 task n
  for task in /proc/"$pid"/task/*; do
    n=$(awk '/ctxt_switches/ {s += $2} END {print s + 0}' "$task/status" 2>/dev/null || echo 0)
    if [ "${task##*/}" = "$pid" ]; then main=$((main + n)); else others=$((others + n)); fi
  done
  echo "$main $others"
}
per_second() { awk -v a="$1" -v b="$2" -v s="$seconds" 'BEGIN { printf "%.1f", (b - a) / s }'; }
stop() {
  kill -- "-$1" 2>/dev/null || kill "$1" 2>/dev/null || true
  running=""
  # Gone, and its window with it: the next start must not find the old window (X may reuse its id).
  for _ in $(seq 100); do [ -d "/proc/$1" ] || break; sleep 0.05; done
  sleep 0.5
}

# Starts one program under the watcher for 3 s: "pid first settled libraries".
start() {
  local core=$1
  shift
  taskset -c "$tool_core" "$work/watch" "$core" 3 "$@" >"$work/watch.out"
  local pid
  pid=$(awk '/^pid/ {print $2}' "$work/watch.out")
  echo "$(awk '/^pid/ {print $2, $4, $6}' "$work/watch.out") $(libraries "$pid")"
}

# A fresh data folder for ours whose level 1 is level 30: a full board that stays full (its
# undestroyable blocks) for the whole window.
ours_data() {
  local run
  run=$(mktemp -d -p "$work")
  mkdir -p "$run/Tavrune/Resources/Levels"
  sed 's/^Level 30/Level 1/' "$resources/Levels/30.txt" >"$run/Tavrune/Resources/Levels/1.txt"
  echo "$run"
}

# One start: first pixel, screen drawn, libraries, then the idle share and wake-ups.
# Prints "first settled libraries idle main_wakeups other_wakeups".
startup_idle() { # which [floor mode]
  local run pid first settled libs a b sa sb
  case $1 in
  ours | before)
    local bin=$game
    [ "$1" = before ] && bin=$before
    read -r pid first settled libs < <(start "$ours_core" "$bin" --data-dir "$(ours_data)" --seed 1)
    ;;
  floor) read -r pid first settled libs < <(start "$floor_core" "$work/floor" "$2") ;;
  peer)
    run=$(mktemp -d -p "$work")
    cp -r "$work/peer-home/." "$run/"
    read -r pid first settled libs < <(HOME=$run start "$peer_core" "$peer")
    ;;
  esac
  running=$pid
  sleep 1
  a=$(cpu_ns "$pid")
  read -r -a sa < <(switches "$pid")
  sleep "$seconds"
  b=$(cpu_ns "$pid")
  read -r -a sb < <(switches "$pid")
  echo "$first $settled $libs $(share "$a" "$b") $(per_second "${sa[0]}" "${sb[0]}") $(per_second "${sa[1]}" "${sb[1]}")"
  stop "$pid"
}

# One play: the share of a core, the peak memory and the PSS in play. Prints "share peak pss".
play() { # which
  local run pid first settled libs a b win peak pss
  case $1 in
  ours | before)
    local bin=$game
    [ "$1" = before ] && bin=$before
    read -r pid first settled libs < <(start "$ours_core" "$bin" --data-dir "$(ours_data)" --seed 1 \
      --script "$here/autoplay-level1.txt")
    running=$pid
    sleep 1 # the script has reached level 1 during the watch; the autoplay launches the ball
    a=$(cpu_ns "$pid")
    sleep "$seconds"
    b=$(cpu_ns "$pid")
    ;;
  floor)
    read -r pid first settled libs < <(start "$floor_core" "$work/floor" rect)
    running=$pid
    sleep 1
    a=$(cpu_ns "$pid")
    sleep "$seconds"
    b=$(cpu_ns "$pid")
    ;;
  peer)
    run=$(mktemp -d -p "$work")
    cp -r "$work/peer-home/." "$run/"
    read -r pid first settled libs < <(HOME=$run start "$peer_core" "$peer")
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
    a=$(cpu_ns "$pid")
    # A lost ball waits on the paddle for a click: click once a second so one is always in play.
    for _ in $(seq "$seconds"); do
      sleep 1
      taskset -c "$tool_core" xdotool click 1 || true
    done
    b=$(cpu_ns "$pid")
    ;;
  esac
  peak=$(peak_mib "$pid")
  pss=$(pss_mib "$pid")
  echo "$(share "$a" "$b") $peak $pss"
  stop "$pid"
}

results=$work/results.txt
: >"$results"
record() { echo "$1 $2 $3" >>"$results"; }
echo "load at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq "$rounds"); do
  ensure_x
  read -r first settled libs idle wmain wother < <(startup_idle floor wait)
  read -r _ _ _ poll pmain pother < <(startup_idle floor poll)
  read -r busy peak pss < <(play floor)
  echo "round $round floor: first pixel $first ms, libraries $libs, wait $idle % ($wmain + $wother wake-ups/s)," \
    "poll $poll % ($pmain + $pother wake-ups/s), rect $busy %, peak $peak MiB, PSS $pss MiB"
  for f in first settled libs idle wmain wother busy peak pss; do record floor "$f" "${!f}"; done
  record floor poll "$poll"
  record floor pmain "$pmain"
  record floor pother "$pother"
  for who in ours ${before:+before} peer; do
    ensure_x
    read -r first settled libs idle wmain wother < <(startup_idle "$who")
    read -r busy peak pss < <(play "$who")
    echo "round $round $who: first pixel $first ms, menu drawn $settled ms, libraries $libs, idle $idle %" \
      "($wmain + $wother wake-ups/s), play $busy %, peak in play $peak MiB, PSS $pss MiB"
    for f in first settled libs idle wmain wother busy peak pss; do record "$who" "$f" "${!f}"; done
  done
done
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

# The median of one figure of one program ("-" when none was measured).
median() {
  grep "^$1 $2 " "$results" | awk '{print $3}' | grep -v -- '^-$' | sort -g |
    awk '{v[NR] = $1} END {
      if (NR == 0) { print "-"; exit }
      printf "%g\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# "median (min-max)".
spread() {
  grep "^$1 $2 " "$results" | awk '{print $3}' | grep -v -- '^-$' | sort -g |
    awk '{v[NR] = $1} END {
      if (NR == 0) { print "-"; exit }
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%g (%g-%g)\n", m, v[1], v[NR] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b + 0 == 0) print "-"; else printf "%.2f", a / b }'; }

echo
echo "$rounds rounds, ${seconds} s each, medians (min-max); the floor on core $floor_core, ours on core" \
  "$ours_core, the peer on core $peer_core"
printf '| %-40s | %-24s | %-24s | %-24s | %-11s | %-10s |\n' figure floor ours peer "ours/floor" "ours/peer"
printf '|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..42})" "$(printf -- '-%.0s' {1..26})" \
  "$(printf -- '-%.0s' {1..26})" "$(printf -- '-%.0s' {1..26})" "$(printf -- '-%.0s' {1..13})" "$(printf -- '-%.0s' {1..12})"
row() { # label figure [floor's figure]
  local fl=${3:-$2}
  printf '| %-40s | %-24s | %-24s | %-24s | %-11s | %-10s |\n' "$1" "$(spread floor "$fl")" "$(spread ours "$2")" \
    "$(spread peer "$2")" "$(ratio "$(median ours "$2")" "$(median floor "$fl")")" \
    "$(ratio "$(median ours "$2")" "$(median peer "$2")")"
}
row "play, share of a core (%)" busy
row "idle, share of a core (%) [floor: wait]" idle
row "idle, share of a core (%) [floor: poll]" idle poll
row "idle, main-thread wake-ups/s [wait]" wmain
row "idle, main-thread wake-ups/s [poll]" wmain pmain
row "idle, other threads' wake-ups/s" wother
row "start to the first pixel (ms)" first
row "start to the screen fully drawn (ms)" settled
row "peak RSS in play (MiB)" peak
row "PSS at the end of play (MiB)" pss
row "shared libraries mapped at 3 s" libs

[ -n "$before" ] || exit 0
echo
echo "before: $before"
printf '| %-40s | %-24s | %-24s | %-11s |\n' figure before ours "ours/before"
printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..42})" "$(printf -- '-%.0s' {1..26})" \
  "$(printf -- '-%.0s' {1..26})" "$(printf -- '-%.0s' {1..13})"
then_now() { # label figure
  printf '| %-40s | %-24s | %-24s | %-11s |\n' "$1" "$(spread before "$2")" "$(spread ours "$2")" \
    "$(ratio "$(median ours "$2")" "$(median before "$2")")"
}
then_now "play, share of a core (%)" busy
then_now "idle, share of a core (%)" idle
then_now "idle, main-thread wake-ups/s" wmain
then_now "idle, other threads' wake-ups/s" wother
then_now "start to the first pixel (ms)" first
then_now "start to the screen fully drawn (ms)" settled
then_now "peak RSS in play (MiB)" peak
then_now "PSS at the end of play (MiB)" pss
then_now "shared libraries mapped at 3 s" libs
