#!/usr/bin/env bash
# Whole-program benchmark suite. Builds the converters in release mode,
# generates each profile at each size, times qxdisasm (with its export) and
# qxasm as whole processes with hyperfine, takes their peak memory with GNU
# time, checks the round trip with cmp, and writes a Markdown report.
#
#   bench/run.sh [--quick] [--sizes "10M 100M"] [--profiles "item numeric strings"]
#                [--runs-small N] [--runs-large N] [--out FILE] [--no-build] [--at REV]
#                [--micro]
#
# By default the working tree is built and measured. --at REV measures a
# commit instead: it is exported with git archive into the build tree and
# built there, so the figures belong to that commit alone. --micro also runs
# the micro-benchmarks (about two minutes) and adds their table to the report.
# Sizes are decimal (10M = 10,000,000 bytes); MB/s below is 10^6 bytes of
# input a second. Generated data lives in <build>/bench-data, never in git.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUILLORY_BENCH_BUILD:-$root/build/bench}
sizes="10M 100M"
profiles="item numeric strings"
runs_small=5   # timed runs for inputs below 50 MB
runs_large=3   # timed runs for larger inputs
out=$root/bench/results/latest.md
do_build=1
seed=20240601
at=""
micro=0

while [ $# -gt 0 ]; do
    case $1 in
        --quick) sizes="10M"; runs_small=3 ;;
        --sizes) sizes=$2; shift ;;
        --profiles) profiles=$2; shift ;;
        --runs-small) runs_small=$2; shift ;;
        --runs-large) runs_large=$2; shift ;;
        --out) out=$2; shift ;;
        --no-build) do_build=0 ;;
        --at) at=$2; shift ;;
        --micro) micro=1 ;;
        -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
        *) echo "run.sh: unknown argument '$1'" >&2; exit 2 ;;
    esac
    shift
done

# A fresh machine gets what the suite needs (as root; otherwise the apt-get line).
"$root/scripts/deps.sh" bench
for tool in hyperfine /usr/bin/time cmp python3; do
    command -v "$tool" >/dev/null || { echo "run.sh: '$tool' is needed" >&2; exit 2; }
done

# Targets in MB/s of input, per profile: qxdisasm of DAT bytes, qxasm of table bytes.
declare -A disasm_target=([item]=120 [numeric]=70 [strings]=300)
declare -A asm_target=([item]=100 [numeric]=100 [strings]=300)

data=$build/bench-data
source_dir=$root
binaries=$build
if [ -n "$at" ]; then
    commit=$(git -C "$root" rev-parse --short "$at")
    source_dir=$build/at-$commit/src
    binaries=$build/at-$commit/build
    if [ ! -f "$source_dir/CMakeLists.txt" ]; then
        mkdir -p "$source_dir"
        git -C "$root" archive --format=tar "$commit" | tar -x -C "$source_dir"
    fi
fi

if [ "$do_build" = 1 ]; then
    source "$root/scripts/build-tree.sh"
    targets=(datgen datgen_test qxdisasm qxasm)
    if [ "$micro" = 1 ]; then targets+=(micro_primitives micro_disasm micro_asm); fi
    mkdir -p "$binaries"
    build_source=$source_dir build_tree "$binaries" -DCMAKE_BUILD_TYPE=Release -DQUILLORY_BENCH=ON \
        -DQUILLORY_FRONTEND=OFF -DQUILLORY_TESTS=OFF --targets "${targets[@]}" > "$binaries/bench-build.log" 2>&1 ||
        { tail -n 30 "$binaries/bench-build.log" >&2; echo "run.sh: build failed" >&2; exit 1; }
    "$binaries/bench/datgen_test" --gtest_brief=1 >/dev/null ||
        { echo "run.sh: the generator's self-test failed" >&2; exit 1; }
fi
datgen=$binaries/bench/datgen
qxdisasm=$binaries/disasm/qxdisasm
qxasm=$binaries/asm/qxasm
mkdir -p "$data"
results=$data/results.tsv
: > "$results"

bytes_of() { stat -c %s "$1"; }

# Peak resident set in KiB of one run of the command.
peak_rss() {
    local rss_file=$data/rss.txt
    /usr/bin/time -f %M -o "$rss_file" "$@" >/dev/null 2>&1 || true
    tail -n 1 "$rss_file"
}

# The command line as one shell-quoted string, for hyperfine.
quoted() { printf '%q ' "$@"; }

# time_step <json> <runs> <warmup> <command...>: median, min and max seconds.
time_step() {
    local json=$1 runs=$2 warmup=$3
    shift 3
    hyperfine --style none --runs "$runs" --warmup "$warmup" --export-json "$json" "$(quoted "$@")" >/dev/null
    python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"][0]; print("%.4f\t%.4f\t%.4f" % (r["median"], r["min"], r["max"]))' "$json"
}

started=$(date +%s)
for size in $sizes; do
    for profile in $profiles; do
        tag=$profile-$size
        dat=$data/$tag.dat ddf=$data/$profile.ddf
        text=$data/$tag.txt export=$data/$tag.export.ddf back=$data/$tag.back.dat
        echo "== $tag" >&2
        "$datgen" gen "$profile" "$size" "$dat" "$ddf" "$seed" >&2
        "$datgen" verify "$profile" "$dat" >/dev/null

        # One checked run of the round trip before anything is timed; it also
        # brings the input into the page cache.
        disasm_cmd=("$qxdisasm" -d "$ddf" -e "$export" "$dat" "$text")
        asm_cmd=("$qxasm" -d "$export" "$text" "$back")
        rm -f "$text" "$export" "$back"
        disasm_ok=1 asm_ok=1
        "${disasm_cmd[@]}" > "$data/$tag.disasm.log" || disasm_ok=0
        if [ "$disasm_ok" = 1 ]; then
            "${asm_cmd[@]}" > "$data/$tag.asm.log" || asm_ok=0
        else
            asm_ok=0
        fi

        if [ "$asm_ok" = 0 ]; then
            trip="no back file (converter failed)"
        elif cmp -s "$dat" "$back"; then
            trip="exact"
        else
            diff_at=$(cmp "$dat" "$back" 2>/dev/null | awk '{print $5}' | tr -d ,) || true
            trip="differs from byte ${diff_at:-?}"
            if [ "$profile" = strings ]; then
                # UTF-16 texts come back as 8-bit ones and unknown characters
                # as '-', by design; what must hold is that the table is stable.
                "$qxdisasm" -d "$export" "$back" "$data/$tag.again.txt" >/dev/null || true
                if cmp -s "$text" "$data/$tag.again.txt"; then
                    trip="lossy by design; table stable"
                else
                    trip="lossy; table NOT stable"
                fi
                rm -f "$data/$tag.again.txt"
            fi
        fi

        dat_bytes=$(bytes_of "$dat")
        runs=$runs_small warmup=1
        if [ "$dat_bytes" -ge 50000000 ]; then runs=$runs_large warmup=0; fi

        if [ "$disasm_ok" = 1 ]; then
            read -r med lo hi < <(time_step "$data/$tag.disasm.json" "$runs" "$warmup" "${disasm_cmd[@]}")
            rss=$(peak_rss "${disasm_cmd[@]}")
            printf '%s\t%s\tqxdisasm\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$profile" "$size" "$dat_bytes" \
                "$med" "$lo" "$hi" "$rss" "${disasm_target[$profile]}" "$trip" "$runs" >> "$results"
        else
            printf '%s\t%s\tqxdisasm\t%s\tFAILED\t\t\t\t%s\t%s\t%s\n' "$profile" "$size" "$dat_bytes" \
                "${disasm_target[$profile]}" "$trip" "$runs" >> "$results"
        fi
        if [ "$asm_ok" = 1 ]; then
            text_bytes=$(bytes_of "$text")
            read -r med lo hi < <(time_step "$data/$tag.asm.json" "$runs" "$warmup" "${asm_cmd[@]}")
            rss=$(peak_rss "${asm_cmd[@]}")
            printf '%s\t%s\tqxasm\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$profile" "$size" "$text_bytes" \
                "$med" "$lo" "$hi" "$rss" "${asm_target[$profile]}" "$trip" "$runs" >> "$results"
        else
            printf '%s\t%s\tqxasm\t-\tFAILED\t\t\t\t%s\t%s\t%s\n' "$profile" "$size" \
                "${asm_target[$profile]}" "$trip" "$runs" >> "$results"
        fi
        # The 100 MB files are made again on the next run; keep the disk free.
        if [ "$dat_bytes" -ge 50000000 ]; then rm -f "$dat" "$text" "$back"; fi
    done
done
elapsed=$(( $(date +%s) - started ))

if [ -n "$at" ]; then
    commit="$commit (clean export of the commit)"
else
    commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
    if ! git -C "$root" diff --quiet HEAD -- definition disasm asm 2>/dev/null; then
        commit="$commit plus uncommitted changes to the converters (working tree)"
    fi
fi
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
mkdir -p "$(dirname "$out")"
python3 - "$results" "$out" <<PY
import sys
rows = [l.rstrip("\n").split("\t") for l in open(sys.argv[1]) if l.strip()]
with open(sys.argv[2], "w") as f:
    w = f.write
    w("# Benchmark results\n\n")
    w("Made by \`bench/run.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC') in ${elapsed} s.\n\n")
    w("- Commit: $commit\n- Machine: $cpu, $(nproc) cores, $(free -g | awk '/Mem:/{print $2}') GiB RAM\n")
    w("- Compiler: $(c++ --version | head -n 1); build type Release\n- $(hyperfine --version); peak memory by GNU time (%M)\n")
    w("- Data: datgen seed $seed; sizes are decimal (10M = 10,000,000 bytes); MB/s = 10^6 bytes of input a second\n")
    w("- qxdisasm runs as \`qxdisasm -d <profile>.ddf -e <export.ddf> <in.dat> <out.txt>\` (input: the DAT file);\n")
    w("  qxasm as \`qxasm -d <export.ddf> <out.txt> <back.dat>\` (input: the text table)\n")
    w("- Round trip: \`cmp\` of the input DAT file with qxasm's output; for the strings profile, whose UTF-16\n")
    w("  texts come back as 8-bit ones by design, \`cmp\` of the table with the table of the file that came back\n")
    w("- Timing: median of the timed runs (min to max in brackets); one untimed checked run precedes them\n\n")
    w("| Profile | Size | Step | Input bytes | Median s (min-max) | MB/s | Target MB/s | Peak RSS MiB | Runs | Round trip |\n")
    w("|---|---|---|---:|---|---:|---|---:|---:|---|\n")
    for p, size, step, nbytes, med, lo, hi, rss, target, trip, runs in rows:
        if med == "FAILED":
            w(f"| {p} | {size} | {step} | {nbytes} | FAILED | | {target} | | {runs} | {trip} |\n")
            continue
        mbs = int(nbytes) / 1e6 / float(med)
        verdict = "met" if mbs >= float(target) else "**below**"
        w(f"| {p} | {size} | {step} | {int(nbytes):,} | {float(med):.3f} ({float(lo):.3f}-{float(hi):.3f}) | "
          f"{mbs:.0f} | {target} ({verdict}) | {int(rss)/1024:.1f} | {runs} | {trip} |\n")
PY
if [ "$micro" = 1 ]; then
    {
        printf '\n## Micro-benchmarks\n\nGoogle Benchmark, one process each; bytes/s and items/s as the benchmark defines them.\n\n'
        for m in micro_primitives micro_disasm micro_asm; do
            printf '### %s\n\n```text\n' "$m"
            "$binaries/bench/$m" --benchmark_min_time=0.3 --benchmark_color=false 2>/dev/null |
                sed -n '/^Benchmark/,$p' | grep -v '^-'
            printf '```\n\n'
        done
    } >> "$out"
fi
echo "run.sh: results in $out (${elapsed} s)" >&2
