#!/usr/bin/env bash
# The Windows zip as players use it, under Wine: unpacked into a folder named
# with Cyrillic and CJK letters, the sample skills table goes there and back
# by hand with absolute paths (the four commands of README.txt, on files
# named with such letters, beside the tools and in a folder deeper than 260
# characters) and must come back byte for byte. Checks the shipped programs'
# resources too, the text files' CRLF line ends, and README.txt telling the
# encoded samples from the plain one.
#   scripts/test-windows-zip.sh <zip> <windows-build-dir>   (its Wine prefix is used)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -eq 2 ]] || { echo "usage: $0 <zip> <windows-build-dir>" >&2; exit 2; }
zip=$(realpath "$1")
dir=$(cd "$2" && pwd)
failed=0
fail() {
    echo "test-windows-zip.sh: $1" >&2
    failed=1
}

name=$(unzip -Z1 "$zip" | sed -n 1p | cut -d/ -f1)
# Every line of the text files ends in CR LF.
for entry in README.txt QxEncDec281/README.txt "Qx Asm & Dis-Asm 0981/C5/skills.ddf" \
    "Qx Asm & Dis-Asm 0981/C5/weapons.ddf" "Qx Asm & Dis-Asm 0981/C6/skills.ddf" \
    "Qx Asm & Dis-Asm 0981/C6/weapons.ddf"; do
    text=$(unzip -p "$zip" "$name/$entry" | od -An -c | tr -d ' \n')
    [[ -n "$text" ]] || { fail "$entry: missing or empty"; continue; }
    [[ "$text" != *[!r]'\n'* && "$text" != '\n'* ]] || fail "$entry: a line ends without CR"
done
readme=$(unzip -p "$zip" "$name/README.txt" | tr -d '\r')
for wanted in "skills.dat, weapons.dat, system.ini  encoded with the stand-in" "plain.ini" "NOT encoded"; do
    grep -qF -- "$wanted" <<< "$readme" || fail "README.txt does not say \"$wanted\""
done

source "$root/scripts/wine-env.sh" "$dir"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"; wine_env_stop' EXIT
# Wine's drive Z: is the root folder.
windows_path() { local path="Z:$1"; echo "${path//\//\\}"; }

# Unpacked into a folder named with Cyrillic and CJK letters; the files go
# beside the tools and, second, into a folder deeper than 260 characters.
# (Programs stay out of that one: Wine starts none from a path so long.)
home="$scratch/Jeux/Игры ゲーム/$name"
mkdir -p "$(dirname "$home")"
unzip -q "$zip" -d "$(dirname "$home")"
# The programs as shipped (stripped) still carry their resources.
"$root/scripts/check-windows-resources.sh" "$home" || failed=1
tools="$home/Qx Asm & Dis-Asm 0981"
cp "$tools/C6/skills.ddf" "$tools/C6/умения スキル.ddf"
deep="$scratch/deep"
while [[ ${#deep} -lt 280 ]]; do deep+="/a folder with a long name"; done
encdec=$(windows_path "$home/QxEncDec281/qxencdec.exe")
for work in "$home/Работа 作業" "$deep/Работа 作業"; do
    mkdir -p "$work"
    w() { windows_path "$work/$1"; }
    # Programs and files by absolute path from a short current folder: a
    # Windows console cannot change into a folder past 260 characters.
    (
        cd "$scratch"
        wine "$encdec" -s "$(windows_path "$home/samples/skills.dat")" "$(w "dec-умения スキル.dat")" &&
            wine "$(windows_path "$tools/qxdisasm.exe")" -d "$(windows_path "$tools/C6/умения スキル.ddf")" \
                -e "$(w "new-умения スキル.ddf")" "$(w "dec-умения スキル.dat")" "$(w "умения スキル.txt")" &&
            wine "$(windows_path "$tools/qxasm.exe")" -d "$(w "new-умения スキル.ddf")" "$(w "умения スキル.txt")" \
                "$(w "new-dec-умения スキル.dat")" &&
            wine "$encdec" -h 414 "$(w "new-dec-умения スキル.dat")" "$(w "new-умения スキル.dat")"
    ) < /dev/null > "$scratch/run.log" 2>&1 || { fail "by hand in $work failed:"; cat "$scratch/run.log" >&2; continue; }
    cmp -s "$work/dec-умения スキル.dat" "$work/new-dec-умения スキル.dat" ||
        fail "by hand in $work: the table did not come back byte for byte"
    cmp -s "$home/samples/skills.dat" "$work/new-умения スキル.dat" ||
        fail "by hand in $work: the encoded file differs from the sample"
done
[[ $failed -eq 0 ]] || exit 1
echo "=== the zip's text files have CRLF; its tools by hand with absolute paths in a Cyrillic/CJK folder and a ${#deep}-character one"
