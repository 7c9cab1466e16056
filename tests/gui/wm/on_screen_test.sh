#!/usr/bin/env bash
# Runs window tests that look at what a real display shows (the screen's own pixels, not the
# widgets' pictures) on a private Xvfb display with openbox managing the windows.
#   on_screen_test.sh <test program> <its arguments: a --gtest_filter naming the tests>
# Fails unless at least one test ran and every one passed; skips (exit 77) with the reason
# when the display or the window manager cannot be started.
set -uo pipefail
program=$1; shift
scratch=$(mktemp -d)
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[$i]}" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT
skip() { echo "SKIPPED: $*"; exit 77; }
within() {
    local tenths=$1; shift
    for ((n = 0; n < tenths; n++)); do "$@" && return 0; sleep 0.1; done
    return 1
}

for tool in Xvfb openbox xprop; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/deps.sh installs it)"
done
[ -x "$program" ] || { echo "FAIL: no test program at $program" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
within 50 test -s "$scratch/display" || skip "Xvfb did not start: $(tail -1 "$scratch/xvfb.log")"
export DISPLAY=":$(head -1 "$scratch/display")"
openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
within 50 wm_running || skip "openbox did not start: $(tail -1 "$scratch/openbox.log")"

QT_QPA_PLATFORM=xcb "$program" "$@" 2>&1 | tee "$scratch/run.log"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || exit "$status"
grep -q '^\[  SKIPPED \]' "$scratch/run.log" && { echo "FAIL: a test skipped on the display" >&2; exit 1; }
grep -Eq '^\[  PASSED  \] [1-9][0-9]* test' "$scratch/run.log" || { echo "FAIL: no test ran" >&2; exit 1; }
exit 0
