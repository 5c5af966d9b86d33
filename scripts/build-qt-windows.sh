#!/usr/bin/env bash
# Builds the static Qt for Windows that the Windows front end links against,
# once, from Debian's own qt6-base source package (the same Qt version as the
# host's qt6-base-dev, whose moc, rcc and uic it uses), and keeps only its
# install in a cache folder outside the checkout:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/quillory/qt-<version>-mingw-static-<hash>
# The hash covers this script and the cross-compiler toolchain file, so a
# change to either builds a new Qt beside the old one.
#   scripts/build-qt-windows.sh            build when missing, print the prefix last
#   scripts/build-qt-windows.sh --prefix   print the prefix only (nothing built)
#   scripts/build-qt-windows.sh --check    exit 0 when the cache is complete
# QUILLORY_QT_WIN_PREFIX=<dir> builds into <dir> instead; QUILLORY_QT_JOBS sets
# the build's parallel jobs (default: all cores). The only network it uses is
# the Debian archive that apt already uses.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

qt_version=6.4.2
toolchain="$root/cmake/mingw-w64-compilers.cmake"
hash=$(cat "$0" "$toolchain" | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quillory
prefix=${QUILLORY_QT_WIN_PREFIX:-$cache/qt-$qt_version-mingw-static-$hash}
# Written last: a prefix without it is the leftover of a build that stopped.
stamp="$prefix/quillory-qt-complete"

case "${1:-}" in
    --prefix) echo "$prefix"; exit 0 ;;
    --check) [[ -f "$stamp" ]]; exit ;;
    "") ;;
    *) echo "usage: $0 [--prefix|--check]" >&2; exit 2 ;;
esac

if [[ -f "$stamp" ]]; then
    echo "=== Windows Qt: reusing $prefix"
    echo "$prefix"
    exit 0
fi

"$root/scripts/deps.sh" wine qt-windows
mkdir -p "$(dirname "$prefix")"
# Two test runs starting at once build it once: the second waits here.
exec 9> "$prefix.lock"
flock 9
if [[ -f "$stamp" ]]; then
    echo "=== Windows Qt: reusing $prefix (built meanwhile)"
    echo "$prefix"
    exit 0
fi

start=$SECONDS
work=$(mktemp -d "$prefix.build.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
echo "=== Windows Qt $qt_version: building into $prefix (work folder $work)"

# Source packages need a deb-src line; add one for every archive that apt
# already uses, beside the existing lists, and change nothing else.
if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package: qt6-base'; then
    [[ $(id -u) -eq 0 ]] || { echo "build-qt-windows.sh: run as root to add deb-src lines" >&2; exit 1; }
    lists=/etc/apt/sources.list.d/quillory-deb-src
    echo "=== Windows Qt: adding $lists.{sources,list} (deb-src for the archives apt uses), apt-get update"
    # Each deb822 stanza that has "Types: deb" gets a deb-src twin...
    for sources in /etc/apt/sources.list.d/*.sources; do
        [[ -f "$sources" && "$sources" != "$lists.sources" ]] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*(^| )deb( |\n|$)/ {
                 sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$sources"
    done > "$lists.sources.tmp"
    # ... and so does each one-line "deb" entry.
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f "$list" && "$list" != "$lists.list" ]] || continue
        sed -n 's/^deb \(.*\)/deb-src \1/p' "$list"
    done > "$lists.list.tmp"
    mv "$lists.sources.tmp" "$lists.sources"
    mv "$lists.list.tmp" "$lists.list"
    apt-get -o DPkg::Lock::Timeout=900 update -qq
fi

echo "=== Windows Qt: apt-get source --download-only qt6-base"
step=$SECONDS
(cd "$work" && apt-get -o DPkg::Lock::Timeout=900 source --download-only -qq qt6-base)
orig=$(ls "$work"/qt6-base_"$qt_version"*.orig.tar.* 2>/dev/null | head -n 1)
[[ -n "$orig" ]] || {
    echo "build-qt-windows.sh: the archive's qt6-base is not Qt $qt_version:" >&2
    ls "$work" >&2
    exit 1
}
mkdir "$work/src"
tar -xf "$orig" -C "$work/src" --strip-components=1
echo "=== Windows Qt: source $(basename "$orig") in $((SECONDS - step)) s"

# Only what the front end and its tests use: Widgets, Network (local sockets),
# Test, and the image formats Qt needs itself; third-party code from Qt's own
# copies, so nothing but Windows system DLLs is needed at run time. Debian's
# repack drops the tablet (wintab) sources, hence -no-feature-tabletevent.
# Configure always starts from an empty folder: a feature changed on a second
# configure in the same folder is not picked up.
mkdir "$work/build"
step=$SECONDS
(cd "$work/build" && "$work/src/configure" -prefix "$prefix" -release -static -static-runtime \
    -xplatform win32-g++ -qt-host-path /usr -nomake examples -nomake tests \
    -no-opengl -no-dbus -no-feature-sql -no-feature-printsupport -no-feature-concurrent \
    -no-feature-xml -no-feature-vulkan -no-feature-tabletevent -no-openssl \
    -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -no-icu \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) > "$work/configure.log" 2>&1 ||
    { tail -n 60 "$work/configure.log"; exit 1; }
echo "=== Windows Qt: configured in $((SECONDS - step)) s"

step=$SECONDS
jobs=${QUILLORY_QT_JOBS:-$(nproc)}
cmake --build "$work/build" --parallel "$jobs" > "$work/build.log" 2>&1 ||
    { tail -n 60 "$work/build.log"; exit 1; }
echo "=== Windows Qt: built in $((SECONDS - step)) s with $jobs jobs"

step=$SECONDS
cmake --install "$work/build" > "$work/install.log" 2>&1 || { tail -n 30 "$work/install.log"; exit 1; }
echo "=== Windows Qt: installed in $((SECONDS - step)) s ($(du -sh "$prefix" | cut -f1))"

echo "$qt_version $hash $(date -u +%FT%TZ)" > "$stamp"
echo "=== Windows Qt: done in $((SECONDS - start)) s; build folder deleted"
echo "$prefix"
