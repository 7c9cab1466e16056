# A private Xvfb display with openbox managing its windows, for the scripts that look at the
# program under a real window manager. Sourced after `set`; defines $scratch (removed at exit,
# with every process in pids killed), skip, fail and within, checks that the tools named in
# $tools are installed, and exports DISPLAY once openbox runs. Skips (exit 77) with the reason
# when the display or the window manager cannot be started.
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
fail() { echo "FAIL: $*" >&2; exit 1; }
# Waits up to $1 tenths of a second for the command after it to succeed.
within() {
    local tenths=$1; shift
    for ((n = 0; n < tenths; n++)); do "$@" && return 0; sleep 0.1; done
    return 1
}

for tool in Xvfb openbox xprop $tools; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/deps.sh installs it)"
done

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
within 50 test -s "$scratch/display" || skip "Xvfb did not start: $(tail -1 "$scratch/xvfb.log")"
export DISPLAY=":$(head -1 "$scratch/display")"
openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
within 50 wm_running || skip "openbox did not start: $(tail -1 "$scratch/openbox.log")"
