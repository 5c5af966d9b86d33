#!/usr/bin/env bash
# The Windows build and its tests: cross-compiles everything, the front end
# and its Qt Test programs included, with mingw-w64 against the static Windows
# Qt (scripts/build-qt-windows.sh builds it once into a cache when it is
# missing), runs every test under Wine, then starts quillory.exe under Wine
# and Xvfb on the staging tree and opens the sample skills table; last, the
# Windows zip is built twice (the second time from scratch), must come out
# the same and hold the program directory. Between them: the programs'
# resources read back, no registry key of the program's left in the Wine
# prefix after the tests (which use the real Open and Save dialogs) and the
# window's run, and the zip's tools by hand from a Cyrillic/CJK folder and a
# deep one (scripts/test-windows-zip.sh).
#   scripts/test-windows.sh            (build directory: build/win)
#   QUILLORY_WIN_BUILD=<dir> scripts/test-windows.sh
# Skipped, with a line saying so, only when the cross toolchain or Wine is
# missing and cannot be installed (not root).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if ! scripts/deps.sh wine qt-windows; then
    echo "=== Windows build under Wine: skipped (mingw-w64 or Wine missing; see the apt-get line above)"
    exit 0
fi

dir=${QUILLORY_WIN_BUILD:-build/win}
jobs=${QUILLORY_JOBS:-$(nproc)}
start=$SECONDS

source scripts/windows-build.sh "$dir" -DQUILLORY_WERROR=ON
dir=$windows_build_dir

echo "=== $dir: tests under Wine"
# Wine now and then fails to start a program at all: the test ends at once,
# failed, without a line of output. A failing test gets two more runs here, so
# such a start does not fail the suite; a test that fails for a reason of its
# own fails all three runs. The native suites run each test once.
(cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:3)

echo "=== $dir: the programs' resources"
scripts/check-windows-resources.sh "$dir/staging"

echo "=== $dir: quillory.exe under Wine and Xvfb"
scripts/screenshot-windows.sh "$dir" "$dir/window-check.png"

# Wine writes the registry to user.reg when its server ends; the window's run
# above ended it. Keys under Software that Qt or the program would make.
echo "=== $dir: no registry key of the program's in the Wine prefix"
wineserver -k < /dev/null > /dev/null 2>&1 || true
if grep -n -i -E '^\[Software\\\\(QtProject|Quillory)' "$WINEPREFIX/user.reg" >&2; then
    echo "test-windows.sh: the program left keys in the registry (above, from $WINEPREFIX/user.reg)" >&2
    exit 1
fi
echo "=== Windows zip: the program directory, the same bytes from a fresh build"
scripts/windows-zip.sh "$dir/zip-first.zip" > /dev/null
rm -rf build/win-zip
scripts/windows-zip.sh "$dir/zip-second.zip" > /dev/null
cmp "$dir/zip-first.zip" "$dir/zip-second.zip" ||
    { echo "test-windows.sh: two builds of the Windows zip differ" >&2; exit 1; }
expected='README.txt
QxEncDec281/README.txt
QxEncDec281/qxencdec.exe
Qx Asm & Dis-Asm 0981/C5/skills.ddf
Qx Asm & Dis-Asm 0981/C5/weapons.ddf
Qx Asm & Dis-Asm 0981/C6/skills.ddf
Qx Asm & Dis-Asm 0981/C6/weapons.ddf
Qx Asm & Dis-Asm 0981/qxasm.exe
Qx Asm & Dis-Asm 0981/qxdiff.exe
Qx Asm & Dis-Asm 0981/qxdisasm.exe
quillory.exe
samples/plain.ini
samples/skills.dat
samples/system.ini
samples/weapons.dat'
actual=$(unzip -Z1 "$dir/zip-second.zip" | grep -v '/$' | sed 's|^[^/]*/||' | LC_ALL=C sort)
if [[ "$actual" != "$(LC_ALL=C sort <<< "$expected")" ]]; then
    echo "test-windows.sh: the Windows zip holds other files than expected:" >&2
    diff <(LC_ALL=C sort <<< "$expected") <(echo "$actual") >&2 || true
    exit 1
fi
scripts/test-windows-zip.sh "$dir/zip-second.zip" "$dir"
echo "=== $dir: passed in $((SECONDS - start)) s"
