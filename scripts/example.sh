#!/usr/bin/env bash
# Builds the module and runs the example host, which loads it. Arguments go
# to the host: [--keep] [folder] (--help prints its usage).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
dir="$root/build/normal"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"$(nproc)" --target datamodel_example
exec "$dir/examples/datamodel_example" "$@"
