# Sourced by the Windows scripts: configures and builds the project for
# Windows against the static Windows Qt, which is built once into its cache
# when it is missing (saying so), with the Wine prefix of scripts/wine-env.sh.
#   source scripts/windows-build.sh <build-dir> [cmake arguments...]
# Expects $root (the checkout) and the current directory there.
windows_build_dir=$(mkdir -p "$1" && cd "$1" && pwd)
shift

if ! scripts/build-qt-windows.sh --check; then
    echo "=== Windows Qt is not in the cache: building it once (about 16 min on 2 cores, 5 on 8)"
fi
scripts/build-qt-windows.sh
windows_qt=$(scripts/build-qt-windows.sh --prefix)

echo "=== $windows_build_dir: Wine prefix"
source scripts/wine-env.sh "$windows_build_dir"

source scripts/build-tree.sh
build_tree "$windows_build_dir" \
    -DCMAKE_TOOLCHAIN_FILE="$windows_qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DQUILLORY_FRONTEND=ON "$@" || exit 1
