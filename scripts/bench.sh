#!/usr/bin/env bash
# Builds the benchmarks in release mode (build/bench) and runs them; arguments
# go to the benchmark binary (e.g. --benchmark_filter=StrongRef). JOBS sets the
# build's parallel jobs (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
dir="$root/build/bench"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DDATAMODEL_BUILD_BENCH=ON -DDATAMODEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" -j"${JOBS:-$(nproc)}" --target datamodel_bench
exec "$dir/bench/datamodel_bench" "$@"
