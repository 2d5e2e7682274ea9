#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, preset "fuzz") and runs each for SECONDS (default 60), JOBS at a
# time (default 2). Each target starts from its seed corpus in tests/fuzz/corpus/ and keeps what it
# learns in build-fuzz/corpus/; a crash or failed check is saved in build-fuzz/findings/<target>/ and
# makes the script fail. Copy a finding into tests/fuzz/regressions/<target>/ once it is fixed: the
# ordinary test suite replays that folder.
#   bash scripts/fuzz.sh [SECONDS] [JOBS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${2:-2}
shift $(( $# > 2 ? 2 : $# ))
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(level_text level_link config prefs options script_parse script_run resources settings)

bash scripts/deps.sh clang libclang-rt-14-dev

cmake --preset fuzz -G Ninja >/dev/null
cmake --build build-fuzz -j "$(nproc)"

# The store's and the settings' targets write and sync a file per input: a memory-backed folder keeps it fast.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

run_one() {
  local t=$1
  local corpus=build-fuzz/corpus/$t findings=build-fuzz/findings/$t
  mkdir -p "$corpus" "$findings"
  cp -n tests/fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
  local status=0
  build-fuzz/tests/fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$findings"/ "$corpus" > build-fuzz/fuzz-"$t".log 2>&1 || status=$?
  local execs
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' build-fuzz/fuzz-"$t".log | tail -n 1)
  if [ "$status" -ne 0 ]; then
    echo "fuzz $t: FAILED after ${execs:-?} runs (build-fuzz/fuzz-$t.log, findings in $findings/)"
    grep -m 3 -E "fuzz check failed|ERROR:|what\(\)" build-fuzz/fuzz-"$t".log || true
    return 1
  fi
  echo "fuzz $t: ${execs:-?} runs in ${seconds} s, corpus $(ls "$corpus" | wc -l) inputs, no finding"
}

failed=0
running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
