#!/usr/bin/env bash
# The qxdiff benchmark: two generated item tables of about 100 MB, the second
# with 1 % of its cells changed and a few records removed and added; qxdiff
# timed as a whole process on one core (taskset), as text and by value (-d),
# and the apply of its text difference table onto the first table; peak memory by
# GNU time; qxasm reading one table as the yardstick. Writes a Markdown
# report. Not part of the CTest run.
#
#   bench/diff/run.sh [--size 100M] [--runs N] [--out FILE] [--no-build]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${QUILLORY_BENCH_BUILD:-$root/build/bench-diff}
size=100M
runs=3
out=$root/bench/results/qxdiff.md
do_build=1
seed=20240601

while [ $# -gt 0 ]; do
    case $1 in
        --size) size=$2; shift ;;
        --runs) runs=$2; shift ;;
        --out) out=$2; shift ;;
        --no-build) do_build=0 ;;
        -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
        *) echo "run.sh: unknown argument '$1'" >&2; exit 2 ;;
    esac
    shift
done
for tool in hyperfine /usr/bin/time taskset python3; do
    command -v "$tool" >/dev/null || { echo "run.sh: '$tool' is needed" >&2; exit 2; }
done

if [ "$do_build" = 1 ]; then
    source "$root/scripts/build-tree.sh"
    mkdir -p "$build"
    build_tree "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLORY_FRONTEND=OFF -DQUILLORY_FRONTEND_CORE=OFF \
        --targets datgen qxdisasm qxasm qxdiff > "$build/bench-build.log" 2>&1 ||
        { tail -n 30 "$build/bench-build.log" >&2; echo "run.sh: build failed" >&2; exit 1; }
fi
datgen=$build/bench/datgen-build/datgen
[ -x "$datgen" ] || datgen=$build/bench/datgen
qxdisasm=$build/disasm/qxdisasm
qxasm=$build/asm/qxasm
qxdiff=$build/diff/qxdiff
data=$build/bench-data
mkdir -p "$data"

# The two tables: the generated one, and its edited copy.
"$datgen" gen item "$size" "$data/item.dat" "$data/item.ddf" "$seed" >&2
"$qxdisasm" -d "$data/item.ddf" -e "$data/export.ddf" "$data/item.dat" "$data/old.txt" >/dev/null
python3 "$root/bench/diff/edit_table.py" "$data/old.txt" "$data/new.txt" id 0.01 5 "$seed"
rm -f "$data/item.dat"

one=(taskset -c 0)
text_cmd=("$qxdiff" -k id -o "$data/d-text.txt" "$data/old.txt" "$data/new.txt")
value_cmd=("$qxdiff" -k id -d "$data/export.ddf" -o "$data/d-value.txt" "$data/old.txt" "$data/new.txt")
apply_cmd=("$qxdiff" -a -k id "$data/d-text.txt" "$data/old.txt" "$data/applied.txt")
asm_cmd=("$qxasm" -d "$data/export.ddf" "$data/old.txt" "$data/back.dat")

# One checked run of each: the exit statuses, and the apply rebuilds NEW.
status=0
"${one[@]}" "${text_cmd[@]}" > "$data/text.log" || status=$?
[ "$status" = 1 ] || { echo "run.sh: qxdiff gave $status, not 1" >&2; exit 1; }
status=0
"${one[@]}" "${value_cmd[@]}" > "$data/value.log" || status=$?
[ "$status" = 1 ] || { echo "run.sh: qxdiff -d gave $status, not 1" >&2; exit 1; }
"${one[@]}" "${apply_cmd[@]}" > "$data/apply.log"
"${one[@]}" "${asm_cmd[@]}" > /dev/null
# The text differences hold every edited cell, and applied as text they must
# give NEW back exactly (by value, "0" and "07" are one number and the edited
# FLOAT "1.5000001" is often the float 1.5 again, so already applied).
if cmp -s "$data/applied.txt" "$data/new.txt"; then apply_check="gives NEW byte for byte"; else apply_check="DIFFERS from NEW"; fi

quoted() { printf '%q ' "$@"; }
median() {
    hyperfine --style none --runs "$runs" --warmup 1 -i --export-json "$data/t.json" "$(quoted "${one[@]}" "$@")" >/dev/null
    python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"][0]; print("%.3f (%.3f-%.3f)" % (r["median"], r["min"], r["max"]))' "$data/t.json"
}
peak_mib() {
    /usr/bin/time -f %M -o "$data/rss.txt" "${one[@]}" "$@" >/dev/null 2>&1 || true
    tail -n 1 "$data/rss.txt" | awk '{printf "%.1f", $1 / 1024}'
}

old_bytes=$(stat -c %s "$data/old.txt")
new_bytes=$(stat -c %s "$data/new.txt")
lines=$(($(wc -l < "$data/d-value.txt") - 1))
{
    echo "# qxdiff benchmark"
    echo
    echo "Made by \`bench/diff/run.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git -C "$root" rev-parse --short HEAD)."
    echo
    echo "- Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'); one core (\`taskset -c 0\`); release build"
    echo "- Data: datgen item profile, $size, seed $seed, through qxdisasm: OLD $old_bytes bytes; NEW made by"
    echo "  \`bench/diff/edit_table.py\` (1 % of the cells changed, 5 records removed, 5 added): $new_bytes bytes;"
    echo "  the difference table by value has $lines lines; records keyed by the column id (-k id)"
    echo "- Timing: hyperfine, median of $runs runs (min-max) after one warm-up; peak memory by GNU time (%M)"
    echo "- Bound: at most 3 s, at most 2 x one table's size ($((old_bytes * 2 / 1048576)) MiB)"
    echo
    echo "| Step | Median s (min-max) | Peak RSS MiB |"
    echo "|---|---|---:|"
    echo "| qxdiff OLD NEW (text) | $(median "${text_cmd[@]}") | $(peak_mib "${text_cmd[@]}") |"
    echo "| qxdiff -d OLD NEW (by value) | $(median "${value_cmd[@]}") | $(peak_mib "${value_cmd[@]}") |"
    echo "| qxdiff -a (apply the text differences onto OLD) | $(median "${apply_cmd[@]}") | $(peak_mib "${apply_cmd[@]}") |"
    echo "| qxasm of OLD (yardstick) | $(median "${asm_cmd[@]}") | $(peak_mib "${asm_cmd[@]}") |"
    echo
    echo "The apply of the difference table onto OLD $apply_check."
} > "$out.partial"
mv "$out.partial" "$out"
[ -n "${KEEP_DATA:-}" ] || rm -f "$data"/*.txt "$data/back.dat"
echo "run.sh: results in $out" >&2
