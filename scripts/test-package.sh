#!/usr/bin/env bash
# Builds the Debian package of a Linux build (cpack -G DEB) and checks it: its
# file list is the program directory under /opt/quillory plus the menu entry,
# its icon and the start script; the start script, run from the unpacked
# package, makes the user's copy and the program there opens the sample
# skills table (offscreen).
#   scripts/test-package.sh <build-dir>     (a configured and built Linux build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

[[ $# -eq 1 ]] || { echo "usage: $0 <build-dir>" >&2; exit 2; }
dir=$(cd "$1" && pwd)
echo "=== $dir: Debian package"
rm -f "$dir"/quillory_*.deb
(cd "$dir" && cpack -G DEB > "$dir/cpack.log" 2>&1) || { cat "$dir/cpack.log"; exit 1; }
deb=$(ls "$dir"/quillory_*.deb)

expected='/opt/quillory/QxEncDec281/README.md
/opt/quillory/QxEncDec281/qxencdec
/opt/quillory/Qx Asm & Dis-Asm 0981/C5/skills.ddf
/opt/quillory/Qx Asm & Dis-Asm 0981/C5/weapons.ddf
/opt/quillory/Qx Asm & Dis-Asm 0981/C6/skills.ddf
/opt/quillory/Qx Asm & Dis-Asm 0981/C6/weapons.ddf
/opt/quillory/Qx Asm & Dis-Asm 0981/qxasm
/opt/quillory/Qx Asm & Dis-Asm 0981/qxdiff
/opt/quillory/Qx Asm & Dis-Asm 0981/qxdisasm
/opt/quillory/quillory
/opt/quillory/samples/plain.ini
/opt/quillory/samples/skills.dat
/opt/quillory/samples/system.ini
/opt/quillory/samples/weapons.dat
/usr/bin/quillory-start
/usr/share/applications/quillory.desktop
/usr/share/icons/hicolor/scalable/apps/quillory.svg'
# Files only (directories follow from them), as absolute paths.
actual=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|' | LC_ALL=C sort)
if [[ "$actual" != "$(LC_ALL=C sort <<< "$expected")" ]]; then
    echo "test-package.sh: $deb holds other files than expected:" >&2
    diff <(LC_ALL=C sort <<< "$expected") <(echo "$actual") >&2 || true
    exit 1
fi
listing=$(dpkg-deb -c "$deb")
for program in /opt/quillory/quillory /opt/quillory/QxEncDec281/qxencdec /usr/bin/quillory-start; do
    grep -q "^-rwxr-xr-x .* \.$program\$" <<< "$listing" ||
        { echo "test-package.sh: $program is not executable in $deb" >&2; exit 1; }
done
if command -v desktop-file-validate > /dev/null; then
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/quillory.desktop > "$dir/quillory.desktop"
    desktop-file-validate "$dir/quillory.desktop"
fi

# The start script from the unpacked package, pointed at it instead of
# /opt/quillory, for a user with an empty home.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
sed "s|^package=/opt/quillory\$|package=$scratch/root/opt/quillory|" "$scratch/root/usr/bin/quillory-start" > "$scratch/start"
grep -q "^package=$scratch/" "$scratch/start" || { echo "test-package.sh: no package= line in quillory-start" >&2; exit 1; }
mkdir -p "$scratch/home" && mkdir -m 700 "$scratch/runtime"
copy="$scratch/home/.local/share/quillory"
HOME="$scratch/home" XDG_DATA_HOME= XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=offscreen \
QUILLORY_SCREENSHOT="$scratch/shot.png" QUILLORY_SCREENSHOT_OPEN="$copy/samples/skills.dat" \
    timeout 60 sh "$scratch/start" > "$scratch/run.log" 2>&1 ||
    { echo "test-package.sh: the packaged program failed from the user's copy:" >&2; cat "$scratch/run.log" >&2; exit 1; }
[[ -s "$scratch/shot.png" && -s "$copy/temp/new-skills.ddf" ]] ||
    { echo "test-package.sh: the user's copy did not open the sample table" >&2; exit 1; }
echo "=== $deb: $(wc -l <<< "$actual") files as expected; the user's copy opens the sample table"
