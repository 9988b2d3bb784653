#!/usr/bin/env bash
# Kills a committing child process at random moments, COUNT times (default
# 500), and checks after each kill that a reload gives the last whole commit.
# Prints the figures of the run; non-zero exit when any reload was not whole.
#   scripts/crashtest.sh [COUNT [WINDOW_US [SEED]]]
# WINDOW_US is the longest wait before a kill (default 4000); SEED repeats a run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
dir="$root/build/normal"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"${JOBS:-$(nproc)}" --target standin_fyn4_tests >/dev/null
export FYN4_CRASH_KILLS=${1:-500}
[ $# -ge 2 ] && export FYN4_CRASH_WINDOW_US=$2
[ $# -ge 3 ] && export FYN4_CRASH_SEED=$3
exec "$dir/platform/fyn4/standin_fyn4_tests" --gtest_filter='CommitCrashTest.*'
