#!/usr/bin/env bash
# Builds the staging tree (front end, converters, the qxencdec stand-in,
# sample definitions and encoded sample files in place) and starts the front
# end from it; arguments go to the program (a FILE to open).
#   scripts/run-frontend.sh [FILE]
# Without a display there is no window to show: it says so and fails at once.
set -euo pipefail
caller=$PWD
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# QT_QPA_PLATFORM set by hand (offscreen, say) is the user's own choice.
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]]; then
    echo "run-frontend.sh: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot be shown." >&2
    echo "  For a picture of the window instead: scripts/screenshot.sh  (runs it under Xvfb, writes docs/screenshot.png)" >&2
    echo "  To see it, run this on a desktop session or over 'ssh -X'." >&2
    exit 1
fi

scripts/deps.sh build
dir=build/frontend
source scripts/build-tree.sh
build_tree "$dir" -DCMAKE_BUILD_TYPE=Release -DQUILLORY_TESTS=OFF --targets quillory_staging

# A FILE named relative to the caller's folder, which this script left.
args=()
for arg in "$@"; do
    [[ "$arg" == -* || "$arg" == /* ]] && args+=("$arg") || args+=("$caller/$arg")
done
echo "=== starting $dir/staging/quillory"
exec "$dir/staging/quillory" "${args[@]}"
