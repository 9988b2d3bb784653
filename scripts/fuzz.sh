#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz and runs each one for
# FUZZ_SECONDS seconds (30 by default), a line per target, logs in
# build/fuzz/logs/ (the test command runs the same stages).
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh" || exit 1
source "$root/scripts/stages.sh"

build_target=datamodel_fuzz_targets build_stage fuzz "$root/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDATAMODEL_WERROR=ON \
  -DDATAMODEL_BUILD_FUZZ=ON -DDATAMODEL_BUILD_TESTS=OFF -DCMAKE_CXX_COMPILER=clang++
fuzz_stage "$root/build/fuzz" "${FUZZ_SECONDS:-30}"
summary_line
