#!/usr/bin/env bash
# Whole-process figures of the real game in a real window under Xvfb:
#   - time from start to the first drawn frame (from the game's log),
#   - share of one core used over 20 s on the idle main menu,
#   - share of one core used over 20 s of autoplay in level 1,
#   - peak resident memory of each run.
# Usage: bench/process/measure.sh [path/to/tavrune-blocks] [seconds]
set -euo pipefail
game=${1:-build/app/tavrune-blocks}
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (Debian package xvfb)"; exit 2; }
ticks=$(getconf CLK_TCK)

# Runs the game for $seconds in a fresh data folder; prints "cpu% peakKiB firstFrameMs".
measure() {
  local data script
  data=$(mktemp -d)
  script=$1
  xvfb-run -a -s "-screen 0 720x1280x24" "$game" --data-dir "$data" --seed 1 ${script:+--script "$script"} \
    >"$data/out.txt" 2>&1 &
  local wrapper=$!
  local pid=""
  for _ in $(seq 100); do
    pid=$(pgrep -n -f -- "$game --data-dir $data" || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "the game did not start"; cat "$data/out.txt"; exit 1; }
  sleep 2 # let start-up settle before the measured window
  local start_ticks end_ticks
  start_ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$seconds"
  end_ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  local peak
  peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid" 2>/dev/null || true
  wait "$wrapper" 2>/dev/null || true
  local first
  first=$(grep -o 'First frame drawn after [0-9.]* ms' "$data/tavrune-blocks.log" | head -1 | grep -o '[0-9.]* ms' || echo "? ms")
  awk -v a="$start_ticks" -v b="$end_ticks" -v t="$ticks" -v s="$seconds" -v p="$peak" -v f="$first" \
    'BEGIN { printf "%.1f%% of a core, peak %d KiB, first frame %s\n", (b - a) / t / s * 100, p, f }'
  rm -rf "$data"
}

echo "idle main menu ($seconds s): $(measure "")"
echo "autoplay in level 1 ($seconds s): $(measure "$here/autoplay-level1.txt")"
