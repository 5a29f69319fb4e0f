#!/usr/bin/env bash
# scripts/demo.sh as a user runs it, under Xvfb: the window comes up with the
# simulator as COM 1 holding the example loco's values, and reading CV 29
# shows 6 (00000110). Quit ends the demo: the simulator stops, the demo folder
# goes, and the program folder it was started from is as it was.
# Usage: demo.sh PROGRAM SIMULATOR en|de
set -uo pipefail

program=$1 sim=$2 edition=$3
source "$(dirname "$0")/common.sh"
demo_script=$(dirname "$0")/../../scripts/demo.sh

# The program folder as it stands: names, sizes and contents.
snapshot() { (cd "$(dirname "$program")" && find . -maxdepth 1 -printf '%p %s %l\n' | sort && md5sum Com.TXT 2>/dev/null); }
before=$(snapshot)

start_xvfb
"$demo_script" "$program" "$sim" > "$work/demo.out" 2>&1 &
demopid=$!
pids+=("$demopid")

wid=""
for ((i = 0; i < 150 && ${#wid} == 0; i++)); do
    wid=$(xdotool search --onlyvisible --name "^Quenrow 1.5" 2>/dev/null | head -1)
    [ -n "$wid" ] || sleep 0.1
done
[ -n "$wid" ] || { cat "$work/demo.out"; fail "the demo's window did not appear"; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$wid")"
ox=$(( X + WIDTH - 754 )) oy=$(( Y + HEIGHT - 559 ))
demodir=$(sed -n 's/^Demo folder: //p' "$work/demo.out")
simpid=$(sed -n 's/^Simulator: pid \([0-9]*\).*/\1/p' "$work/demo.out")
[ -d "$demodir" ] && [ -n "$simpid" ] || { cat "$work/demo.out"; fail "the demo did not say its folder and simulator"; }

# The panel as in e2e.sh: CV box, value and binary boxes, "read single CV".
box_cv() { click_twips 1447 7035; }
box_wert() { click_twips 3847 7035; }
box_binaer() { click_twips 5407 7035; }
btn_read() { click_twips 7627 6967; }
copy_of() { printf '' | xclip -selection clipboard; "$1"; xdotool key ctrl+a ctrl+c; sleep 0.3; xclip -o -selection clipboard 2>/dev/null; }
expect_box() { local got; for ((k = 0; k < 30; k++)); do got=$(copy_of "$1"); [ "$got" = "$2" ] && return 0; sleep 0.2; done; fail "$1 shows '$got', expected '$2'"; }

box_cv; xdotool key ctrl+a BackSpace; xdotool type --delay 50 29; sleep 0.2
btn_read
expect_box box_wert 6
expect_box box_binaer 00000110
grep -qx "8C 1D 00 91" "$demodir/sim.log" || fail "the simulator did not get the read of CV 29"

xdotool windowfocus --sync "$wid" key ctrl+q
wait_for 10 bash -c "! kill -0 $demopid 2>/dev/null" || fail "the demo did not end when the program quit"
wait "$demopid" || fail "the demo ended with exit status $?"
! kill -0 "$simpid" 2>/dev/null || fail "the simulator still runs after the demo"
[ ! -e "$demodir" ] || fail "the demo folder $demodir is still there"
[ "$(snapshot)" = "$before" ] || fail "the program folder changed: $(diff <(echo "$before") <(snapshot))"
echo "PASS: $edition demo reads CV 29 from the simulator and cleans up"
