#!/usr/bin/env bash
# Takes docs/screenshot.png: the front end as a user first sees it, started
# under Xvfb from a copy of the staging tree, with the sample weapons table
# opened through "Open && decrypt file" in the Table view, with a filter
# applied and the grid scrolled right beside its frozen id and name columns.
#   scripts/screenshot.sh [build-dir]   (default: configures and builds build/screenshot)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

for tool in xvfb-run xauth; do
    command -v "$tool" > /dev/null || { echo "screenshot.sh: $tool is missing (apt-get install -y xvfb xauth)" >&2; exit 1; }
done

dir=${1:-}
if [[ -z "$dir" ]]; then
    scripts/deps.sh build
    dir=build/screenshot
    source scripts/build-tree.sh
    build_tree "$dir" -DCMAKE_BUILD_TYPE=Release -DQUILLORY_TESTS=OFF --targets quillory_staging
else
    cmake --build "$dir" --target quillory_staging
fi

# A scratch copy, so that the run's work folder and placement file stay out
# of the build; its own runtime folder, so a running instance does not stop it.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -a "$dir/staging" "$scratch/Quillory"
mkdir -m 700 "$scratch/runtime"

mkdir -p docs
rm -f docs/screenshot.png
XDG_RUNTIME_DIR="$scratch/runtime" \
QUILLORY_SCREENSHOT="$root/docs/screenshot.png" \
QUILLORY_SCREENSHOT_OPEN="$scratch/Quillory/samples/weapons.dat" \
QUILLORY_SCREENSHOT_FILTER="grade >= 2" \
    timeout 60 xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" "$scratch/Quillory/quillory"

[[ -s docs/screenshot.png ]] || { echo "screenshot.sh: no picture was written" >&2; exit 1; }
echo "wrote docs/screenshot.png"
