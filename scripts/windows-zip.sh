#!/usr/bin/env bash
# Makes the Windows zip of the console programs for users who do not build:
# qxdisasm.exe, qxasm.exe and the qxencdec stand-in, static (no DLLs to add),
# in the directory layout that the front end expects, with the sample
# definitions and game files.
#   scripts/windows-zip.sh [output.zip]   (default: build/quillory-<version>-windows-x64.zip)
# Cross-compiles in build/win-zip (no tests); Wine runs the sample generator.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/deps.sh wine
dir="$root/build/win-zip"
mkdir -p "$dir"
source scripts/wine-env.sh "$dir"

cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DQUILLORY_TESTS=OFF \
    -DQUILLORY_FRONTEND=OFF -DQUILLORY_FRONTEND_CORE=OFF > "$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j "$(nproc)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
name="quillory-$version-windows-x64"
zip_path=$(realpath -m "${1:-build/$name.zip}")
tree="$dir/zip/$name"
rm -rf "$dir/zip"
cmake --install "$dir" --prefix "$tree" --strip > /dev/null

# A note for the user, with Windows line ends so that every editor shows it.
sed 's/$/\r/' > "$tree/README.txt" <<EOF
Quillory $version: the console converters for Windows (64-bit)

Qx Asm & Dis-Asm 0981\\qxdisasm.exe  DAT file to text table
Qx Asm & Dis-Asm 0981\\qxasm.exe     text table back to a DAT file
Qx Asm & Dis-Asm 0981\\C5, C6        sample definitions (.ddf)
QxEncDec281\\qxencdec.exe            a stand-in for the outside encryption tool
samples\\                            sample game files encoded with the stand-in

The sample skills table there and back, in the "Qx Asm & Dis-Asm 0981" folder:
  ..\\QxEncDec281\\qxencdec -s ..\\samples\\skills.dat dec-skills.dat
  qxdisasm -d C6\\skills.ddf -e new-skills.ddf dec-skills.dat skills.txt
  qxasm -d new-skills.ddf skills.txt new-dec-skills.dat
  ..\\QxEncDec281\\qxencdec -h 414 new-dec-skills.dat new-skills.dat
EOF

rm -f "$zip_path"
(cd "$dir/zip" && zip -qr -X "$zip_path" "$name")
echo "=== $zip_path"
unzip -l "$zip_path" | tail -n +4 | head -n -2
