#!/usr/bin/env bash
# Whole-process figures of the real game in a real window under Xvfb:
#   - time from the process start to the first drawn frame,
#   - share of one core used over N s (default 20) on the idle main menu,
#   - share of one core used over N s of autoplay in level 1,
#   - peak resident memory of each run.
# Usage: bench/process/measure.sh [path/to/tavrune-blocks] [seconds]
set -euo pipefail
game=$(realpath "${1:-build/app/tavrune-blocks}")
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
command -v Xvfb >/dev/null || { echo "Xvfb is missing (Debian package xvfb)"; exit 2; }
ticks=$(getconf CLK_TCK)

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1

# Runs the game for $seconds in a fresh data folder; prints its figures.
measure() {
  local script=$1 data
  data=$(mktemp -d)
  local t0
  t0=$(date +%s%N)
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$game" --data-dir "$data" --seed 1 ${script:+--script "$script"} \
    >"$data/out.txt" 2>&1 &
  local pid=$!
  local first="?"
  for _ in $(seq 1000); do
    if grep -q "first frame drawn" "$data/tavrune-blocks.log" 2>/dev/null; then
      first=$(( ($(date +%s%N) - t0) / 1000000 ))
      break
    fi
    sleep 0.01
  done
  sleep 2 # let start-up settle before the measured window
  local a b peak
  a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$seconds"
  b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v a="$a" -v b="$b" -v t="$ticks" -v s="$seconds" -v p="$peak" -v f="$first" \
    'BEGIN { printf "%.2f%% of a core, peak RSS %.1f MiB, first frame %s ms after start\n", (b - a) / t / s * 100, p / 1024, f }'
  rm -rf "$data"
}

echo "idle main menu, ${seconds} s: $(measure "")"
echo "autoplay in level 1, ${seconds} s: $(measure "$here/autoplay-level1.txt")"
