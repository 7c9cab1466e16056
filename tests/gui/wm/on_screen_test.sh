#!/usr/bin/env bash
# Runs window tests that look at what a real display shows (the screen's own pixels, not the
# widgets' pictures) on a private Xvfb display with openbox managing the windows.
#   on_screen_test.sh <test program> <its arguments: a --gtest_filter naming the tests>
# Fails unless at least one test ran and every one passed; skips (exit 77) with the reason
# when the display or the window manager cannot be started.
set -uo pipefail
program=$1; shift
[ -x "$program" ] || { echo "FAIL: no test program at $program" >&2; exit 1; }
tools=""
. "$(dirname "$0")/openbox_display.sh"

QT_QPA_PLATFORM=xcb "$program" "$@" 2>&1 | tee "$scratch/run.log"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || exit "$status"
grep -q '^\[  SKIPPED \]' "$scratch/run.log" && { echo "FAIL: a test skipped on the display" >&2; exit 1; }
grep -Eq '^\[  PASSED  \] [1-9][0-9]* test' "$scratch/run.log" || { echo "FAIL: no test ran" >&2; exit 1; }
exit 0
