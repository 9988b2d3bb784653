#!/usr/bin/env bash
# The whole test suite: a normal build and one with AddressSanitizer and
# UndefinedBehaviorSanitizer, each running every test, then the fuzz targets in
# a clang build with the same sanitizers. Every stage runs even when an earlier
# one failed; each prints one line and logs to build/<variant>/. Ends with the
# counts and a non-zero exit when anything failed. Reruns reuse build/.
#   JOBS          parallel jobs for builds and tests (default: nproc)
#   FUZZ_SECONDS  seconds per fuzz target (default: 30)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh" || exit 1
source "$root/scripts/stages.sh"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
common=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDATAMODEL_WERROR=ON)

# The normal build also compiles the benchmarks, so that they keep building.
build_stage normal "$root/build/normal" "${common[@]}" -DDATAMODEL_SANITIZE=OFF -DDATAMODEL_BUILD_BENCH=ON
ctest_stage normal "$root/build/normal"
build_stage sanitize "$root/build/sanitize" "${common[@]}" -DDATAMODEL_SANITIZE=ON
ctest_stage sanitize "$root/build/sanitize"

# The readers of outside text and bytes are fuzzed for a bounded time.
build_target=datamodel_fuzz_targets build_stage fuzz "$root/build/fuzz" "${common[@]}" -DDATAMODEL_BUILD_FUZZ=ON -DDATAMODEL_BUILD_TESTS=OFF \
  -DCMAKE_CXX_COMPILER=clang++
fuzz_stage "$root/build/fuzz" "${FUZZ_SECONDS:-30}"

summary_line
