#!/usr/bin/env bash
# The whole test suite: a normal build, one with AddressSanitizer and
# UndefinedBehaviorSanitizer and one with ThreadSanitizer, each running every
# test, then the fuzz targets in a clang build with the first two sanitizers.
# A sanitizer's report fails the test it came from. Every stage runs even when
# an earlier one failed; each prints one line and logs to build/<variant>/.
# Ends with the counts and a non-zero exit when anything failed. Reruns reuse
# build/.
#   JOBS          parallel jobs for builds and tests (default: nproc)
#   FUZZ_SECONDS  seconds per fuzz target (default: 30)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh" || exit 1
source "$root/scripts/stages.sh"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:exitcode=66:second_deadlock_stack=1}
common=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDATAMODEL_WERROR=ON)

# The normal build also compiles the benchmarks, so that they keep building.
build_stage normal "$root/build/normal" "${common[@]}" -DDATAMODEL_SANITIZE=OFF -DDATAMODEL_BUILD_BENCH=ON
ctest_stage normal "$root/build/normal"
build_stage sanitize "$root/build/sanitize" "${common[@]}" -DDATAMODEL_SANITIZE=ON
ctest_stage sanitize "$root/build/sanitize"
# Every test, not only the multi-threaded ones: the whole run costs little more
# than the build.
build_stage tsan "$root/build/tsan" "${common[@]}" -DDATAMODEL_TSAN=ON
ctest_stage tsan "$root/build/tsan"

# The readers of outside text and bytes are fuzzed for a bounded time.
build_target=datamodel_fuzz_targets build_stage fuzz "$root/build/fuzz" "${common[@]}" -DDATAMODEL_BUILD_FUZZ=ON -DDATAMODEL_BUILD_TESTS=OFF \
  -DCMAKE_CXX_COMPILER=clang++
fuzz_stage "$root/build/fuzz" "${FUZZ_SECONDS:-30}"

summary_line
