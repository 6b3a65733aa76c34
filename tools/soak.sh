#!/usr/bin/env bash
# The long soak: the real program under its own Xvfb, driven by seeded random
# xdotool input (moves, left/right/double clicks, F1 and F2 held down, focus
# taken away and given back) for MINUTES, and beside it the real message loop
# with the main window measuring the stage timer's ticks against their due
# times under the same kind of input. Prints the resident-memory curve and the
# tick timing; fails on an error box, a crash, memory growth of 1 MB or more
# after the first minute, or a stage-timer tick more than 50 ms late.
#
# Usage: tools/soak.sh [MINUTES] [BUILD_DIR] [SEED]
#   MINUTES    how long, at least 10 for the full soak (default 10)
#   BUILD_DIR  where to build (default build-soak, below the repository)
#   SEED       the random input's seed (default: the test's own)
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
dir=${2:-build-soak}
seed=${3:-}
scripts/deps.sh --test
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target Project3 e2e_tests

export SCENE_SOAK_SECONDS=$((minutes * 60))
[[ -n "$seed" ]] && export SCENE_SOAK_SEED=$seed
log=$(mktemp -d /tmp/scene-soak-XXXXXX)
echo "soak: $minutes min; logs in $log"
"$dir/tests/e2e_tests" --gtest_filter=SoakTest.RealProgramStaysUpWithoutABoxAndItsMemoryFlat \
  >"$log/program.log" 2>&1 &
program=$!
"$dir/tests/e2e_tests" --gtest_filter=SoakTest.StageTimerTicksOnTimeInTheRealLoop \
  >"$log/ticks.log" 2>&1 &
ticks=$!
status=0
wait "$program" || status=1
wait "$ticks" || status=1

echo "== resident memory of the program (t in s, kB)"
grep '^soak rss' "$log/program.log" | awk '{print $3, $5}' | sed 's/t=//'
grep '^soak:' "$log/program.log" || true
echo "== stage timer"
grep -E '^ticks:|^  (stage timer|probe):' "$log/ticks.log" || true
if ((status)); then
  echo "== failures"
  grep -hE 'Failure|Expected|Which is|actual|evaluates|\[  FAILED' "$log"/*.log | head -40
  echo "soak FAILED"
else
  echo "soak passed"
fi
exit $status
