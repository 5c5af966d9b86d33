#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build/fuzz/ and runs
# each for a fixed time, two at a time; fails when any target finds a crash, a
# hang, a leak or a sanitizer report. Inputs that a target found are kept in
# fuzz/corpus-run/<target>/ (not committed), crashes in build/fuzz/artifacts/.
#
#   scripts/fuzz.sh [--seconds N] [--runs R] [--parallel P] [target ...]
#
# The README's test command runs "scripts/fuzz.sh --seconds 60": three
# minutes for the five targets on two cores, plus the build. A longer search,
# half an hour a target:  scripts/fuzz.sh --seconds 1800
# A campaign of ten million executions a target, four at a time, each
# stopping at the runs or the seconds, whichever comes first:
#   scripts/fuzz.sh --runs 10000000 --seconds 3600 --parallel 4
# Reproduce a crash:  build/fuzz/fuzz/<target> build/fuzz/artifacts/<target>-crash-...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

seconds=60
runs=()
parallel=2
targets=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --seconds) seconds="$2"; shift 2 ;;
        --runs) runs=(-runs="$2"); shift 2 ;;
        --parallel) parallel="$2"; shift 2 ;;
        -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
        -*) echo "fuzz.sh: unknown option '$1'" >&2; exit 2 ;;
        *) targets+=("$1"); shift ;;
    esac
done
[[ ${#targets[@]} -gt 0 ]] || targets=(fuzz_definition fuzz_disasm fuzz_asm fuzz_roundtrip fuzz_pipeline)

for tool in clang clang++ cmake ninja; do
    command -v "$tool" > /dev/null || { echo "fuzz.sh: '$tool' not found (scripts/deps.sh test installs it)" >&2; exit 1; }
done

dir=build/fuzz
source scripts/build-tree.sh
CC=clang CXX=clang++ build_tree "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLORY_FUZZ=ON -DQUILLORY_TESTS=OFF -DQUILLORY_FRONTEND=OFF --targets "${targets[@]}"

mkdir -p "$dir/artifacts" "$dir/logs"
# Leaks are faults too; the converters release everything at the end of a run.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_target() {  # target
    local t="$1" work="fuzz/corpus-run/$1" seeds="fuzz/corpus/$1" dict=()
    mkdir -p "$work" "$seeds"
    # Inputs that hold a definition mutate faster with its keywords at hand.
    case "$t" in
        fuzz_definition|fuzz_pipeline) dict=(-dict=fuzz/definition.dict) ;;
        fuzz_asm) dict=(-dict=fuzz/asm.dict) ;;
    esac
    # -timeout: one input running longer than 10 s is a hang, since no input
    # should take more than linear time. Memory: libFuzzer's defaults (2 GiB
    # RSS, the same for one allocation); the fixed definitions stay far below.
    "$dir/fuzz/$t" -max_total_time="$seconds" "${runs[@]}" -timeout=10 -max_len=8192 -print_final_stats=1 "${dict[@]}" \
        -artifact_prefix="$dir/artifacts/$t-" "$work" "$seeds" > "$dir/logs/$t.log" 2>&1
}

pids=()
names=()
status=0
wait_one() {
    local i=0 rc=0
    wait -n -p done_pid || rc=$?
    for i in "${!pids[@]}"; do
        [[ "${pids[$i]}" == "$done_pid" ]] || continue
        if [[ $rc -ne 0 ]]; then
            echo "=== ${names[$i]}: FAILED (status $rc); end of its log:"
            tail -n 60 "$dir/logs/${names[$i]}.log"
            status=1
        fi
        unset 'pids[i]' 'names[i]'
    done
}

echo "=== fuzzing ${#targets[@]} targets for ${seconds} s each, $parallel at a time"
for t in "${targets[@]}"; do
    while [[ ${#pids[@]} -ge $parallel ]]; do wait_one; done
    run_target "$t" &
    pids+=("$!")
    names+=("$t")
done
while [[ ${#pids[@]} -gt 0 ]]; do wait_one; done

printf '%-18s %12s %8s %8s %8s %10s\n' target executions exec/s cov ft corpus
for t in "${targets[@]}"; do
    log="$dir/logs/$t.log"
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    line=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$line")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<< "$line")
    corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<< "$line")
    printf '%-18s %12s %8s %8s %8s %10s\n' "$t" "${execs:--}" "${rate:--}" "${cov:--}" "${ft:--}" "${corp:--}"
done
[[ $status -eq 0 ]] && echo "=== fuzzing: no faults found" || echo "=== fuzzing: faults found (see above)"
exit $status
