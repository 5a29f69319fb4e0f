# Shared by the end-to-end scripts: a work folder cleaned up on exit, Xvfb,
# and the program started from a copy in its own program folder.
# Sourced; expects `program` to be set and sets work, exe, progpid, wid, ox, oy.

for tool in Xvfb xdotool xclip xwd; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh)"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    sleep 0.2
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- simulator log (tail)"; tail -20 "$work/sim.log" 2>/dev/null
    echo "--- program output (tail)"; tail -20 "$work/prog.out" 2>/dev/null
    exit 1
}

# expect_exit PID NAME: waits for a process this script started and fails
# unless it ended with status 0.
expect_exit() {
    local status=0
    wait "$1" || status=$?
    [ "$status" -eq 0 ] || fail "$2 ended with status $status"
}

# wait_for SECONDS COMMAND...: retries the command until it succeeds.
wait_for() {
    local limit=$(( $1 * 10 )); shift
    for ((i = 0; i < limit; i++)); do "$@" && return 0; sleep 0.1; done
    return 1
}

# The program folder: a copy of the executable.
mkdir -p "$work/prog"
cp "$program" "$work/prog/"
exe="$work/prog/$(basename "$program")"

start_xvfb() {
    exec 3> "$work/display"
    # -noreset: when the last client leaves, the server would reset, and a
    # program started during the reset fails to connect.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset > "$work/xvfb.out" 2>&1 &
    pids+=("$!")
    exec 3>&-
    wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb LANG=C.UTF-8
    unset QT_SCALE_FACTOR QT_AUTO_SCREEN_SCALE_FACTOR
}

start_program() {
    "$exe" > "$work/prog.out" 2>&1 &
    progpid=$!
    pids+=("$progpid")
    wid=""
    # Message boxes carry the window's caption too; the window is the one
    # tall enough for the client area.
    for ((i = 0; i < 100 && ${#wid} == 0; i++)); do
        for w in $(xdotool search --all --onlyvisible --pid "$progpid" --name "^Quenrow 1.5" 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$w")"
            [ "$HEIGHT" -ge 559 ] && { wid=$w; break; }
        done
        [ -n "$wid" ] || sleep 0.1
    done
    [ -n "$wid" ] || fail "window did not appear"
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    # Client area 11310 x 8385 twips (754 x 559 px at 96 dpi) at the window's
    # bottom left; the menu bar lies above it.
    ox=$(( X + WIDTH - 754 )) oy=$(( Y + HEIGHT - 559 ))
}

# Clicks at a point given in twips inside the client area.
click_twips() { xdotool mousemove $(( ox + $1 / 15 )) $(( oy + $2 / 15 )) click 1; sleep 0.3; }

# The program's windows other than the main one (message boxes, dialogs).
other_windows() { xdotool search --onlyvisible --pid "$progpid" 2>/dev/null | grep -vx "$wid"; }
no_other_windows() { [ -z "$(other_windows)" ]; }
# The newest other window once it stays: a menu that is closing shows for a
# moment as a window of its own, and focusing it when it is gone fails.
settled_other_window() {
    local w=""
    for ((k = 0; k < 50; k++)); do
        w=$(other_windows | tail -1)
        if [ -n "$w" ]; then
            sleep 0.3
            [ "$(other_windows | tail -1)" = "$w" ] && { echo "$w"; return; }
        else
            sleep 0.1
        fi
    done
}

# A file dialog of the program: type the full path and accept.
answer_dialog() {
    local dlg
    dlg=$(settled_other_window)
    [ -n "$dlg" ] || fail "no file dialog"
    sleep 0.5
    xdotool windowfocus --sync "$dlg" key ctrl+a BackSpace
    xdotool type --delay 20 "$1"
    xdotool key Return
    wait_for 5 no_other_windows || fail "file dialog stayed open"
}

# quit_program [WHEN]: Ctrl+Q in the main window; fails unless the program
# then ends with status 0. WHEN completes the failure message.
quit_program() {
    xdotool windowfocus --sync "$wid" key ctrl+q
    wait_for 5 bash -c "! kill -0 $progpid 2>/dev/null" || fail "program did not end on Ctrl+Q${1:+ $1}"
    expect_exit "$progpid" "program"
}
