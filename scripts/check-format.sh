#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it
# with the tree's .clang-format. Other major versions of clang-format lay out
# some constructs differently, so the check insists on the one the style was
# settled with.
#   scripts/check-format.sh          check (prints each difference)
#   scripts/check-format.sh --fix    reformat the files in place
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

major=14
tool=$(command -v "clang-format-$major" || command -v clang-format || true)
if [[ -z "$tool" ]]; then
    echo "check-format.sh: clang-format $major is not installed (scripts/deps.sh test)" >&2
    exit 1
fi
version=$("$tool" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
if [[ "$version" != "$major" ]]; then
    echo "check-format.sh: $tool is version $version; the style is settled for $major" >&2
    exit 1
fi

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if [[ "${1:-}" == "--fix" ]]; then
    printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$tool" -i
    exit 0
fi
echo "=== format: ${#files[@]} C++ files"
printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$tool" --dry-run --Werror
