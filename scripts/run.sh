#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program's main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# Only the two programs with their libraries and the help file: the tests and benchmarks are
# scripts/test.sh's.
scripts/build.sh nsumwisese nsumwise-cli
# The main job is the desktop program. Without a display it cannot open its window; the
# command-line tool does the same calculation instead.
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/nsumwisese "$@"
fi
cli=(build/bin/nsumwise-cli solve payment --principal 250000 --rate 6.5 --periods 360 --start 1/15/2027)
echo "There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the desktop" >&2
echo "program build/bin/nsumwisese cannot open its window. The same calculation with the" >&2
echo "command-line tool:" >&2
echo "    ${cli[*]}" >&2
exec "${cli[@]}"
