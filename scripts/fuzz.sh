#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz and runs each one for
# FUZZ_SECONDS seconds (30 by default); fails on the first crash.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
dir="$root/build/fuzz"
seconds=${FUZZ_SECONDS:-30}

cmake -S "$root" -B "$dir" -DDATAMODEL_BUILD_FUZZ=ON -DDATAMODEL_BUILD_TESTS=OFF \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"$(nproc)" --target datamodel_fuzz_targets

mkdir -p "$dir/artifacts"
for target in "$dir"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target" _fuzz)
  corpus="$dir/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "$root/fuzz/corpus/$name" ] && seeds+=("$root/fuzz/corpus/$name")
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/${name}-" "$corpus" "${seeds[@]}"
done
