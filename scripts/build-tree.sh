# shellcheck shell=bash
# Sourced by the scripts that build: the one way they configure and build a
# tree. Every tree lives under build/ in the checkout.
#   build_tree DIR [cmake arguments...] [--targets TARGET...]
# Configures DIR with Ninja from $build_source (default: the checkout, $root),
# the configure output in DIR.configure.log (its end shown when it fails),
# then builds the targets (everything when none are given) with
# $build_jobs jobs (default: $QUILLORY_JOBS, else every core). Returns
# non-zero on failure.
build_tree() {
    local dir=$1 args=() targets=()
    shift
    while [[ $# -gt 0 && $1 != --targets ]]; do
        args+=("$1")
        shift
    done
    [[ $# -gt 0 ]] && shift
    targets=("$@")
    mkdir -p "$dir"
    echo "=== $dir: configure and build"
    cmake -S "${build_source:-$root}" -B "$dir" -G Ninja "${args[@]}" > "$dir.configure.log" 2>&1 ||
        { tail -n 40 "$dir.configure.log" >&2; echo "configuring $dir failed (log: $dir.configure.log)" >&2; return 1; }
    if [[ ${#targets[@]} -gt 0 ]]; then
        cmake --build "$dir" -j "${build_jobs:-${QUILLORY_JOBS:-$(nproc)}}" --target "${targets[@]}"
    else
        cmake --build "$dir" -j "${build_jobs:-${QUILLORY_JOBS:-$(nproc)}}"
    fi
}
