#!/usr/bin/env bash
# Builds the staging tree (front end, converters, the qxencdec stand-in,
# sample definitions and encoded sample files in place) and starts the front
# end from it. Without a display it runs under xvfb-run when that is present.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/deps.sh build
dir=build/frontend
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLORY_TESTS=OFF > /dev/null
cmake --build "$dir" -j "$(nproc)" --target quillory_staging

echo "=== starting $dir/staging/quillory"
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]] && command -v xvfb-run > /dev/null; then
    exec xvfb-run -a "$dir/staging/quillory" "$@"
fi
exec "$dir/staging/quillory" "$@"
