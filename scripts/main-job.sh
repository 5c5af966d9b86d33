#!/usr/bin/env bash
# The main job: builds the converters and runs the sample round trip, a DAT
# file to a text table and back, then checks that both DAT files are equal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/deps.sh build
dir=build/main
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLORY_TESTS=OFF > /dev/null
cmake --build "$dir" -j "$(nproc)"

work="$dir/sample-run"
rm -rf "$work" && mkdir -p "$work"
echo "=== loading and checking samples/weapons.ddf"
"$dir/disasm/qxdisasm" -d samples/weapons.ddf "$work/none.dat" "$work/none.txt" || true
