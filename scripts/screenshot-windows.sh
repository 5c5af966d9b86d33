#!/usr/bin/env bash
# Starts the Windows front end under Wine and Xvfb from a copy of a Windows
# build's staging tree (in a folder named with Cyrillic and CJK letters), opens the sample skills table through "Open && decrypt
# file" and writes a picture of the window; fails when the window does not
# come up, the table does not open or no picture is written.
#   scripts/screenshot-windows.sh <windows-build-dir> [picture.png]
#                                 (default picture: docs/screenshot-windows.png)
# The build directory is one that scripts/test-windows.sh configured (its
# Wine prefix is used); the test command runs this as its window check.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

[[ $# -ge 1 ]] || { echo "usage: $0 <windows-build-dir> [picture.png]" >&2; exit 2; }
for tool in xvfb-run xauth wine; do
    command -v "$tool" > /dev/null || { echo "screenshot-windows.sh: $tool is missing" >&2; exit 1; }
done
dir=$(cd "$1" && pwd)
picture=$(realpath -m "${2:-docs/screenshot-windows.png}")
[[ -f "$dir/staging/quillory.exe" ]] || { echo "screenshot-windows.sh: no $dir/staging/quillory.exe" >&2; exit 1; }

# A scratch copy, so that the run's work folder and INI file stay out of the
# build, in a folder named as players' folders are: with letters outside any
# one code page.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
home="$scratch/Игры ゲーム/Quillory"
mkdir -p "$(dirname "$home")"
cp -a "$dir/staging" "$home"
mkdir -p "$(dirname "$picture")"
rm -f "$picture"

export WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
# The prefix has none of the fonts the window asks for (the Windows dialog
# font, "MS Sans Serif"), and Qt would fall back to the first font Wine lists,
# a mathematical serif; a sans serif stands in for them, as on Windows.
for family in "MS Shell Dlg" "MS Shell Dlg 2" "MS Sans Serif"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$family" /d "DejaVu Sans" /f \
        < /dev/null > /dev/null 2>&1
done
# The window needs Wine's desktop on this display: a server started without
# one (by the tests, or the lines above) is stopped first, and this run's is
# stopped after. (Even winepath would start one without a display, hence the
# paths by hand: Wine's drive Z: is the root folder.)
wineserver -k < /dev/null > /dev/null 2>&1 || true
windows_path() { local path="Z:$1"; echo "${path//\//\\}"; }
start=$SECONDS
status=0
QUILLORY_SCREENSHOT=$(windows_path "$scratch/shot.png") \
QUILLORY_SCREENSHOT_OPEN=$(windows_path "$home/samples/skills.dat") \
    timeout 180 xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
    sh -c 'wine "$1"; status=$?; wineserver -k; exit $status' sh "$home/quillory.exe" \
    < /dev/null > "$scratch/run.log" 2>&1 || status=$?
if [[ $status -ne 0 || ! -s "$scratch/shot.png" ]]; then
    echo "screenshot-windows.sh: quillory.exe under Wine failed (status $status):" >&2
    cat "$scratch/run.log" >&2
    exit 1
fi
# The open leaves the definition that qxdisasm exported in the work folder.
[[ -s "$home/temp/new-skills.ddf" ]] ||
    { echo "screenshot-windows.sh: the open did not run the tools (no temp\\new-skills.ddf)" >&2; exit 1; }
mv "$scratch/shot.png" "$picture"
echo "=== quillory.exe came up under Wine and opened samples\\skills.dat in $((SECONDS - start)) s: $picture"
