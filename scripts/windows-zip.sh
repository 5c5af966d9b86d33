#!/usr/bin/env bash
# Makes the Windows zip for users who do not build: the whole program
# directory, static programs (no DLLs to add, nothing to install):
#   quillory.exe                         the window
#   QxEncDec281\qxencdec.exe             the stand-in for the outside tool
#   Qx Asm & Dis-Asm 0981\qxdisasm.exe, qxasm.exe, qxdiff.exe, C5\, C6\ (definitions)
#   samples\                             sample game files
#   README.txt
#   scripts/windows-zip.sh [output.zip]   (default: build/quillory-<version>-windows-x64.zip)
# Cross-compiles in build/win-zip (no tests) against the Windows Qt; Wine runs
# the sample generators. The same commit gives the same bytes: fixed times
# (the commit's), modes and order.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/deps.sh wine qt-windows
source scripts/windows-build.sh build/win-zip -DQUILLORY_TESTS=OFF
dir=$windows_build_dir

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
name="quillory-$version-windows-x64"
zip_path=$(realpath -m "${1:-build/$name.zip}")
tree="$dir/zip/$name"
rm -rf "$dir/zip"
# Same bytes for the same commit: the commit's time wherever a time is kept,
# also in the headers that strip writes anew.
epoch=$(git log -1 --format=%ct 2> /dev/null || echo 315532800)
SOURCE_DATE_EPOCH=$epoch cmake --install "$dir" --prefix "$tree" --strip > /dev/null

# Text that users read or edit gets Windows line ends, so that every editor
# shows it: the stand-in's notes (as README.txt) and the definitions, whose
# language takes CR as white space. The sample game files stay as they are.
crlf() { sed 's/\r$//; s/$/\r/' "$1"; }
crlf "$tree/QxEncDec281/README.md" > "$tree/QxEncDec281/README.txt"
rm "$tree/QxEncDec281/README.md"
for definition in "$tree/Qx Asm & Dis-Asm 0981"/C[56]/*.ddf; do
    crlf "$definition" > "$definition.crlf"
    mv "$definition.crlf" "$definition"
done

# A note for the user.
sed 's/$/\r/' > "$tree/README.txt" <<EOF
Quillory $version for Windows (64-bit)

Unzip the folder anywhere (any folder name works, also a deep one) and start
quillory.exe; nothing is installed and Quillory writes nothing to the
registry. It keeps its work files in the "temp" folder beside quillory.exe
and the window's place and size in quillory.ini there. (Windows' own Open
and Save dialogs keep their list of recent folders, as for every program.)

quillory.exe                           the editor: "Open && decrypt file" turns a
                                       game file into a table in the editor,
                                       "Save && encrypt file" turns it back
QxEncDec281\\qxencdec.exe               a STAND-IN for the outside encryption tool:
                                       it protects nothing and its files are of no
                                       use to a game. Put the real qxencdec.exe
                                       here in its place.
Qx Asm & Dis-Asm 0981\\qxdisasm.exe     DAT file to text table
Qx Asm & Dis-Asm 0981\\qxasm.exe        text table back to a DAT file
Qx Asm & Dis-Asm 0981\\qxdiff.exe       compares two tables; carries edits to another
Qx Asm & Dis-Asm 0981\\C5, C6           definitions (.ddf) for the two chronicles;
                                       "Chronicle" in the menu picks one
samples\\                               sample game files:
  skills.dat, weapons.dat, system.ini  encoded with the stand-in (header 414);
                                       "Open && decrypt file" turns them into
                                       a table or text in the editor
  plain.ini                            the same text as system.ini, NOT encoded:
                                       opening it shows the warning that it
                                       may not be encrypted, and "OK" loads it
                                       as it is; it is saved back unencrypted

Try it: start quillory.exe, choose "Open && decrypt file" and open
samples\\skills.dat.

The sample skills table there and back by hand, in the "Qx Asm & Dis-Asm 0981"
folder:
  ..\\QxEncDec281\\qxencdec -s ..\\samples\\skills.dat dec-skills.dat
  qxdisasm -d C6\\skills.ddf -e new-skills.ddf dec-skills.dat skills.txt
  qxasm -d new-skills.ddf skills.txt new-dec-skills.dat
  ..\\QxEncDec281\\qxencdec -h 414 new-dec-skills.dat new-skills.dat
EOF

# Every entry with that time, fixed modes, listed in one order, without the
# extra Unix fields (owner, times).
find "$tree" -type d -exec chmod 755 {} +
find "$tree" -type f -exec chmod 644 {} +
find "$tree" -type f -name '*.exe' -exec chmod 755 {} +
find "$tree" -exec touch -h -d "@$epoch" {} +
# Written beside the old zip, which it replaces only once complete.
partial="$zip_path.partial"
rm -f "$partial"
(cd "$dir/zip" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$partial")
mv "$partial" "$zip_path"
echo "=== $zip_path"
unzip -l "$zip_path" | tail -n +4 | head -n -2
