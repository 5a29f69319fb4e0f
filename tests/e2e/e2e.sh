#!/usr/bin/env bash
# End-to-end run of one built edition against quenrow-sim on a pseudo-terminal,
# under Xvfb: read CV 29, write CV 300 = 5 and read it back, one panel message,
# quit with Ctrl+Q; then a second start whose interface goes away while idle.
# Usage: e2e.sh PROGRAM SIMULATOR en|de
set -uo pipefail

program=$1 sim=$2 edition=$3
source "$(dirname "$0")/common.sh"

if [ "$edition" = de ]; then
    noCv="Sie haben keine CV eingegeben oder Abbrechen angeklickt."
    lost="Die Verbindung zur Schnittstelle ist unterbrochen (Adapter abgezogen oder ausgeschaltet). Der Port wurde geschlossen. Sobald der Adapter wieder angeschlossen oder eingeschaltet ist, verwendet das Programm ihn von selbst wieder. Wenn Sie das nicht möchten, klicken Sie auf „Zurücksetzen“."
else
    noCv="Ther is no CV input."
    lost="The connection to the interface was lost (the adapter was unplugged or switched off). The port has been closed. The program will use the adapter again by itself as soon as it is plugged back in or switched on. If it should not, click Reset."
fi

# Remember COM 7 in the port file.
printf '"1,7,"\r\n' > "$work/prog/Com.TXT"

start_sim() {
    "$sim" --dir "$work/prog" --com 7 --log "$work/sim.log" > "$work/sim.out" 2>&1 &
    simpid=$!
    pids+=("$simpid")
    wait_for 5 grep -q "COM7 -> /dev/pts/" "$work/sim.out" || fail "simulator did not start"
}

start_xvfb

# Control centres in twips inside the client area (panel frame at 720,6360).
box_cv() { click_twips 1447 7035; }
box_wert() { click_twips 3847 7035; }
box_binaer() { click_twips 5407 7035; }
btn_read() { click_twips 7627 6967; }
btn_write() { click_twips 9667 6967; }

type_into() { "$1"; xdotool key ctrl+a BackSpace; [ -n "$2" ] && xdotool type --delay 50 "$2"; sleep 0.2; }
copy_of() { printf '' | xclip -selection clipboard; "$1"; xdotool key ctrl+a ctrl+c; sleep 0.3; xclip -o -selection clipboard 2>/dev/null; }
expect_box() { local got; for ((k = 0; k < 30; k++)); do got=$(copy_of "$1"); [ "$got" = "$2" ] && return 0; sleep 0.2; done; fail "$1 shows '$got', expected '$2'"; }
expect_log() { wait_for 5 grep -qx "$1" "$work/sim.log" || fail "simulator never received $1"; }

# The message box: the program's other visible window; its text selected and copied.
expect_message() {
    local box text=""
    box=$(settled_other_window)
    [ -n "$box" ] || fail "no message box for '$1'"
    eval "$(xdotool getwindowgeometry --shell "$box")"
    printf '' | xclip -selection clipboard
    xdotool windowfocus --sync "$box"
    xdotool mousemove $(( X + WIDTH / 2 )) $(( Y + HEIGHT / 3 )) click 1 key ctrl+a ctrl+c; sleep 0.3
    text=$(xclip -o -selection clipboard 2>/dev/null)
    [ "$text" = "$1" ] || fail "message box says '$text', expected '$1'"
    xdotool key Return; sleep 0.3
}

start_sim
start_program

# Read CV 29: the simulator answers with value 29.
type_into box_cv 29
btn_read
expect_log "8C 1D 00 91"
expect_box box_wert 29
expect_box box_binaer 00011101

# Write CV 300 = 5, then read it back from the simulator.
type_into box_cv 300
type_into box_wert 5
btn_write
expect_log "89 2C 05 A0"
expect_box box_binaer 00000101
type_into box_wert ""
btn_read
expect_log "8D 2C 00 A1"
expect_box box_wert 5

# A message word for word: read with no CV.
type_into box_cv ""
btn_read
expect_message "$noCv"

# Quit: the closing preamble goes out and the program ends.
lines=$(wc -l < "$work/sim.log")
quit_program
wait_for 5 bash -c "[ \$(wc -l < '$work/sim.log') -gt $lines ]" || fail "no closing preamble"
[ "$(tail -1 "$work/sim.log")" = "10 08 00 18" ] || fail "last bytes were not the closing preamble"
[ "$(sed -n "$((lines + 1))p" "$work/sim.log")" = "10 08 00 18" ] || fail "quit sent more than the preamble"

# Second start: the interface goes away while the port is open and idle; the
# program notices by itself.
start_program
kill "$simpid"
wait_for 5 bash -c "! kill -0 $simpid 2>/dev/null" || fail "simulator did not stop"
expect_exit "$simpid" "simulator"
expect_message "$lost"
# One message only, and the program still answers.
sleep 1
boxes=$(other_windows | wc -l)
[ "$boxes" -eq 0 ] || fail "$boxes more message boxes after the lost device"
kill -0 "$progpid" 2>/dev/null || fail "program died after the lost device"
quit_program "after the lost device"
echo "PASS: $edition edition end to end"
