#!/usr/bin/env bash
# A table edited in LibreOffice Calc comes back byte for byte: qxdisasm makes
# the table of the sample weapons file and of a generated 76-column item
# table; Calc itself (soffice --headless) imports each as tab-separated text
# with every column typed Text and no string delimiter, and exports it the same
# way; the exported table must equal the one Calc read, and qxasm must make the
# identical DAT file of it.
#   calc_round_trip.sh SOFFICE QXDISASM QXASM SAMPLEGEN DATGEN SAMPLES_DIR
set -euo pipefail
[[ $# -eq 6 ]] || { sed -n '2,8p' "$0" >&2; exit 2; }
soffice=$1 qxdisasm=$2 qxasm=$3 samplegen=$4 datgen=$5 samples=$6

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$samplegen" "$work/weapons.dat" > /dev/null
cp "$samples/weapons.ddf" "$work/weapons.ddf"
# Names with Latin-1 letters and double quotes, HEX cells such as 446697E5.
"$datgen" gen item 200k "$work/items.dat" "$work/items.ddf" > /dev/null

tables=()
columns=1
for name in weapons items; do
    "$qxdisasm" -d "$work/$name.ddf" -e "$work/new-$name.ddf" "$work/$name.dat" "$work/$name.txt" > "$work/$name.disasm.log" ||
        { cat "$work/$name.disasm.log"; exit 1; }
    width=$(awk -F '\t' 'NF > n { n = NF } END { print n }' "$work/$name.txt")
    (( width > columns )) && columns=$width
    tables+=("$work/$name.txt")
done

# Filter options: tab (9) between cells, no string delimiter, ISO-8859-1 (12:
# one character a byte, as the converters write), from line 1, then for the
# import each column's type (2: Text); the export writes cells as they are
# stored, quoting none.
types=$(seq -s / 1 "$columns" | sed 's|/|/2/|g; s|$|/2|')
# Its own profile: a running LibreOffice of the user is neither used nor
# disturbed, and no first-start dialog waits for an answer.
profile="file://$work/profile"
mkdir "$work/calc"
if ! timeout 180 "$soffice" --headless --norestore "-env:UserInstallation=$profile" \
    --infilter="Text - txt - csv (StarCalc):9,,12,1,$types" \
    --convert-to "csv:Text - txt - csv (StarCalc):9,,12,1,,0,false,true,false,false,false" \
    --outdir "$work/calc" "${tables[@]}" > "$work/soffice.log" 2>&1; then
    echo "soffice failed:"; cat "$work/soffice.log"; exit 1
fi

status=0
for name in weapons items; do
    edited="$work/calc/$name.csv"
    if [[ ! -s "$edited" ]]; then
        echo "$name: Calc wrote no table"; cat "$work/soffice.log"; status=1; continue
    fi
    if ! cmp "$work/$name.txt" "$edited"; then
        echo "$name: the table Calc exported differs from the one it read (first differing cells):"
        paste <(tr '\t' '\n' < "$work/$name.txt") <(tr '\t' '\n' < "$edited") | awk -F '\t' '$1 != $2' | head -n 5
        status=1
    fi
    if ! "$qxasm" -d "$work/new-$name.ddf" "$edited" "$work/new-$name.dat" > "$work/$name.asm.log"; then
        echo "$name: qxasm failed:"; cat "$work/$name.asm.log"; status=1; continue
    fi
    if cmp "$work/$name.dat" "$work/new-$name.dat"; then
        echo "$name: DAT file identical after the round trip through Calc ($(wc -l < "$edited") lines, $columns columns typed Text)"
    else
        echo "$name: qxasm made a different DAT file of the table Calc exported"; status=1
    fi
done
exit $status
