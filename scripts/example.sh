#!/usr/bin/env bash
# Builds the library and runs the example host. Arguments go to the host
# (a directory to commit the data model to; a temporary one by default).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
dir="$root/build/normal"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"$(nproc)" --target datamodel_example
exec "$dir/examples/datamodel_example" "$@"
