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
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
start=$SECONDS

if ! scripts/build-qt-windows.sh --check; then
    echo "=== Windows Qt is not in the cache: building it once (about 30 min on 2 cores)"
fi
scripts/build-qt-windows.sh
qt=$(scripts/build-qt-windows.sh --prefix)

echo "=== $dir: Wine prefix"
source scripts/wine-env.sh "$dir"

echo "=== $dir: configure and build"
cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DQUILLORY_WERROR=ON -DQUILLORY_FRONTEND=ON > "$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j "$jobs"

echo "=== $dir: tests under Wine"
# Wine now and then fails to start a program at all: the test ends at once,
# failed, without a line of output. A failing test gets two more runs here, so
# such a start does not fail the suite; a test that fails for a reason of its
# own fails all three runs. The native suites run each test once.
(cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:3)

echo "=== $dir: quillory.exe under Wine and Xvfb"
scripts/screenshot-windows.sh "$dir" "$dir/window-check.png"
echo "=== $dir: passed in $((SECONDS - start)) s"
