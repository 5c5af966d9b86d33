#!/usr/bin/env bash
# Reads the resources back out of a Windows build's programs with windres and
# checks them: each has its version information (product name, version,
# description) and its manifest (Windows 10/11, per-monitor DPI, long paths,
# common controls 6); quillory.exe has its icon, 16 to 256 pixels, and the
# console tools have none.
#   scripts/check-windows-resources.sh <program-folder>
# (a Windows build's staging tree, or the unpacked zip's folder)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -eq 1 ]] || { echo "usage: $0 <program-folder>" >&2; exit 2; }
staging=$1
version=$(sed -n 's/^project(quillory VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
failed=0
fail() {
    echo "check-windows-resources.sh: $1: $2" >&2
    failed=1
}

check() {  # <program> icon|no-icon
    local exe="$staging/$1" rc
    rc=$(x86_64-w64-mingw32-windres -i "$exe" -O rc 2> /dev/null) || { fail "$1" "windres cannot read it"; return; }
    local wanted
    for wanted in 'VALUE "ProductName", "Quillory"' "VALUE \"ProductVersion\", \"$version\"" \
        "VALUE \"FileVersion\", \"$version\"" "VALUE \"OriginalFilename\", \"$(basename "$1")\"" \
        '/* RT_MANIFEST */' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' '>PerMonitorV2</dpiAwareness>' \
        '>true</longPathAware>' 'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""'; do
        grep -qF -- "$wanted" <<< "$rc" || fail "$1" "no $wanted"
    done
    grep -qE 'VALUE "FileDescription", "[^"]+"' <<< "$rc" || fail "$1" "no file description"
    local group
    group=$(sed -n '/RT_GROUP_ICON/,/^END/p' <<< "$rc")
    if [[ $2 == icon ]]; then
        # Widths in the group entries, in octal: \020 is 16 pixels, \000 is 256.
        for wanted in '"\020\020' '"\040\040' '"\060\060' '"\000\000'; do
            grep -qF -- "$wanted" <<< "$group" || fail "$1" "no icon picture $wanted"
        done
    elif [[ -n "$group" ]]; then
        fail "$1" "has an icon, which only the window has"
    fi
}

check quillory.exe icon
check QxEncDec281/qxencdec.exe no-icon
check "Qx Asm & Dis-Asm 0981/qxasm.exe" no-icon
check "Qx Asm & Dis-Asm 0981/qxdisasm.exe" no-icon
[[ $failed -eq 0 ]] || exit 1
echo "=== resources of quillory.exe, qxencdec.exe, qxasm.exe and qxdisasm.exe read back with windres"
