#!/usr/bin/env bash
# The main job: builds the converters and runs the sample round trip. The
# sample DAT file becomes a text table (shown), the table becomes a DAT file
# again with the exported definition, and the two DAT files are compared.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/deps.sh build
dir=build/main
source scripts/build-tree.sh
build_tree "$dir" -DCMAKE_BUILD_TYPE=Release -DQUILLORY_TESTS=OFF -DQUILLORY_FRONTEND=OFF \
    --targets qxdisasm qxasm samplegen

work="$dir/sample-run"
rm -rf "$work" && mkdir -p "$work"
"$dir/tools/samplegen/samplegen" "$work/dec-weapons.dat"

echo "=== qxdisasm: DAT file to text table"
"$dir/disasm/qxdisasm" -d samples/weapons.ddf -e "$work/new-weapons.ddf" "$work/dec-weapons.dat" "$work/weapons.txt"
echo "=== the table ($work/weapons.txt), first lines"
head -n 8 "$work/weapons.txt" | cut -c 1-160
echo "=== qxasm: text table back to a DAT file"
"$dir/asm/qxasm" -d "$work/new-weapons.ddf" "$work/weapons.txt" "$work/new-dec-weapons.dat"

if cmp -s "$work/dec-weapons.dat" "$work/new-dec-weapons.dat"; then
    echo "=== round trip exact: $work/dec-weapons.dat and $work/new-dec-weapons.dat are identical"
else
    echo "=== round trip FAILED: the DAT files differ" >&2
    cmp "$work/dec-weapons.dat" "$work/new-dec-weapons.dat" >&2 || true
    exit 1
fi
