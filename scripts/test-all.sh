#!/usr/bin/env bash
# Builds and runs every test: first the format check (fast, so an unformatted
# tree fails at once), an optimised build (and its Debian package) and an
# ASan + UBSan build, both with warnings as errors, then the extra suites that
# exist (fuzzers for a short fixed time, the Windows build under Wine).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/deps.sh test
scripts/check-format.sh
jobs=$(nproc)

source scripts/build-tree.sh
build_jobs=$jobs

run_suite() {  # name, extra cmake arguments...
    local dir="build/$1"; shift
    build_tree "$dir" -DQUILLORY_WERROR=ON "$@"
    echo "=== $dir: tests"
    # ctest_selection (word-split on purpose): which tests, all when unset.
    # shellcheck disable=SC2086
    (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 600 ${ctest_selection:-})
}

run_suite release -DCMAKE_BUILD_TYPE=Release
scripts/test-package.sh build/release
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" \
    run_suite asan -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_SANITIZE=ON
# ThreadSanitizer over the converters alone (their unit tests and the test
# that runs both converters on several threads), which keeps the suite short.
TSAN_OPTIONS=halt_on_error=1 ctest_selection="-L converters" \
    run_suite tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORY_TSAN=ON \
    -DQUILLORY_FRONTEND=OFF -DQUILLORY_FRONTEND_CORE=OFF

if [[ -x scripts/fuzz.sh ]]; then
    scripts/fuzz.sh --seconds "${QUILLORY_FUZZ_SECONDS:-60}"
fi
if [[ -x scripts/test-windows.sh ]]; then
    scripts/test-windows.sh
fi
echo "=== all tests passed"
