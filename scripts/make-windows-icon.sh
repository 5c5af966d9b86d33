#!/usr/bin/env bash
# Makes packaging/windows/quillory.ico from the menu icon packaging/linux/
# quillory.svg: each size Explorer and the taskbar ask for, 16 to 256 pixels,
# drawn anew from the drawing at that size (not scaled down from one picture).
# The .ico is committed; run this again only when the drawing changes.
#   scripts/make-windows-icon.sh        (needs rsvg-convert and icotool:
#                                        apt-get install librsvg2-bin icoutils)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for tool in rsvg-convert icotool; do
    command -v "$tool" > /dev/null ||
        { echo "make-windows-icon.sh: $tool is missing (apt-get install librsvg2-bin icoutils)" >&2; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
pictures=()
for size in 16 20 24 32 40 48 64 96 128 256; do
    rsvg-convert -w "$size" -h "$size" -o "$scratch/$size.png" "$root/packaging/linux/quillory.svg"
    pictures+=("$scratch/$size.png")
done
# The 256-pixel picture stays PNG inside the .ico, as Windows expects; the
# smaller ones are bitmaps, which every version reads.
icotool -c -o "$scratch/quillory.ico" "${pictures[@]:0:9}" -r "${pictures[9]}"
mv "$scratch/quillory.ico" "$root/packaging/windows/quillory.ico"
icotool -l "$root/packaging/windows/quillory.ico"
