#!/usr/bin/env bash
# The Windows build and its tests: cross-compiles everything, the front end
# and its Qt Test programs included, with mingw-w64 against the static Windows
# Qt (scripts/build-qt-windows.sh builds it once into a cache when it is
# missing), runs every test under Wine, then starts quillory.exe under Wine
# and Xvfb on the staging tree and opens the sample skills table.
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
jobs=$(nproc)
start=$SECONDS

source scripts/windows-build.sh "$dir" -DQUILLORY_WERROR=ON
dir=$windows_build_dir

echo "=== $dir: tests under Wine"
# Wine now and then fails to start a program at all: the test ends at once,
# failed, without a line of output. A failing test gets two more runs here, so
# such a start does not fail the suite; a test that fails for a reason of its
# own fails all three runs. The native suites run each test once.
(cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:3)

echo "=== $dir: quillory.exe under Wine and Xvfb"
scripts/screenshot-windows.sh "$dir" "$dir/window-check.png"
echo "=== $dir: passed in $((SECONDS - start)) s"
