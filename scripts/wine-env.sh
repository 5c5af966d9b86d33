# Sourced by the Windows scripts: a Wine prefix of our own, ready before any
# .exe runs, and stopped when the sourcing script exits.
#   source scripts/wine-env.sh <build-dir>      (prefix: <build-dir>/wineprefix)
# Quiet, without a display, and without the .NET and HTML-engine installers,
# which the programs do not need.
export WINEPREFIX="$1/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

# A wineserver started by the first program lingers after the last one ends
# and keeps the output pipe of whoever started it open, so CTest (or Ninja)
# would wait for it after every program. Start a persistent server first,
# detached from every stream, and set the prefix up; later programs only
# connect to it.
mkdir -p "$WINEPREFIX"
wine_env_stop() { wineserver -k < /dev/null > /dev/null 2>&1 || true; }
trap wine_env_stop EXIT
wineserver -p < /dev/null > /dev/null 2>&1
wineboot --init < /dev/null > /dev/null 2>&1
wine cmd /c exit < /dev/null > /dev/null 2>&1
