#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program's main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
exec build/bin/nsumwise-cli solve payment --principal 250000 --rate 6.5 --periods 360 --start 1/15/2027
