#!/usr/bin/env bash
# Installs the Debian packages that a job needs, when they are missing.
#   scripts/deps.sh build|test|bench|wine ...
# As root it runs apt-get; otherwise it prints the exact apt-get line to run as
# root and fails.
set -euo pipefail

declare -A groups=(
    [build]="cmake ninja-build g++ libgtest-dev googletest qt6-base-dev libgl-dev"
    [test]="cmake ninja-build g++ libgtest-dev googletest qt6-base-dev libgl-dev xvfb xauth clang libclang-rt-14-dev clang-format libreoffice-calc-nogui"
    [bench]="cmake ninja-build g++ libbenchmark-dev hyperfine time python3"
    [wine]="g++-mingw-w64-x86-64-posix wine wine64 zip fonts-dejavu-core xvfb xauth"
    [qt-windows]="cmake ninja-build qt6-base-dev qt6-base-dev-tools g++-mingw-w64-x86-64-posix xz-utils"
)

wanted=()
for group in "$@"; do
    [[ -n "${groups[$group]:-}" ]] || { echo "deps.sh: unknown group '$group'" >&2; exit 2; }
    for pkg in ${groups[$group]}; do wanted+=("$pkg"); done
done

missing=()
for pkg in $(printf '%s\n' "${wanted[@]}" | sort -u); do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

recommends=""
[[ " $* " == *" wine "* ]] && recommends="--no-install-recommends "
line="apt-get install -y ${recommends}${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages: ${missing[*]}. Run as root, then this command again:" >&2
    echo "  apt-get update && $line" >&2
    echo "(for example: su -c 'apt-get update && $line'" >&2
    echo " or, where sudo is installed: sudo sh -c 'apt-get update && $line')" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq ${recommends}"${missing[@]}"
