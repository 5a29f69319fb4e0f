#!/usr/bin/env bash
# End-to-end input of the German edition under Xvfb, with mouse, keyboard and
# clipboard as a user gives them: Tab from the start focus to TxtCV and Delete
# digits; click the caption "binär" (and the options) and type a binary value;
# paste a two-line loco name and save; a message box shows the window's caption.
# Usage: e2e_input.sh PROGRAM
set -uo pipefail

program=$1
source "$(dirname "$0")/common.sh"

caption="Quenrow 1.5  "
noPort="Es ist noch kein Port geöffnet. Bitte vorher öffnen"

# Centres in twips inside the client area (panel frame at 720,6360); the
# caption "binär" at the part of it the option does not cover.
box_lok() { click_twips 3967 427; }
box_cv() { click_twips 1447 7035; }
box_wert() { click_twips 3847 7035; }
box_binaer() { click_twips 5407 7035; }
lbl_wert() { click_twips 3720 6697; }
lbl_binaer() { click_twips 5355 6697; }
opt_binaer() { click_twips 5047 6697; }
btn_read() { click_twips 7627 6967; }

# What a box shows: selected and copied. An empty box copies nothing, so the
# clipboard keeps the marker put there first.
copy_of() {
    printf '<none>' | xclip -selection clipboard >/dev/null 2>&1
    "$1"; xdotool key ctrl+a ctrl+c; sleep 0.3
    local got; got=$(timeout 2 xclip -o -selection clipboard 2>/dev/null)
    [ "$got" = "<none>" ] && got=""
    printf '%s' "$got"
}
expect_box() { local got; for ((k = 0; k < 20; k++)); do got=$(copy_of "$1"); [ "$got" = "$2" ] && return 0; sleep 0.2; done; fail "$1 shows '$got', expected '$2'"; }
type_into() { "$1"; xdotool key ctrl+a BackSpace; [ -n "$2" ] && xdotool type --delay 50 "$2"; sleep 0.2; }

# The program's one other window (a dialog or a message box).
other_window() { settled_other_window; }

start_xvfb
start_program

# From the start focus ("Schreiben aller CV") eight Tabs reach TxtCV: the grid
# is one stop, then the port list, the two port buttons, the file name box and
# "Lesen Einer CV". Delete and keypad Delete remove digits there.
xdotool windowfocus --sync "$wid"
xdotool key --delay 100 Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 50 1234
xdotool key --delay 50 Home Delete End Left KP_Delete
sleep 0.2
expect_box box_cv 23
expect_box box_wert ""

# "binär" by its caption: the binary box takes a value, the decimal box is locked.
lbl_binaer
type_into box_binaer 1010
expect_box box_binaer 1010
type_into box_wert 5
expect_box box_wert ""
# Back by the caption "Wert", then by the option button itself.
lbl_wert
type_into box_binaer 1
expect_box box_binaer 1010
opt_binaer
type_into box_binaer 11
expect_box box_binaer 11

# A two-line loco name from the clipboard stays on one line.
printf 'BR 50\r\nTender' | xclip -selection clipboard >/dev/null 2>&1
box_lok
xdotool key ctrl+a ctrl+v
sleep 0.3
expect_box box_lok "BR 50 Tender"

# Save through the menu (Datei, Datei speichern) and check the file byte for byte.
xdotool windowfocus --sync "$wid" key alt+d s
dlg=$(other_window)
[ -n "$dlg" ] || fail "no save dialog"
sleep 0.5
xdotool windowfocus --sync "$dlg" key ctrl+a BackSpace
xdotool type --delay 20 "$work/saved.txt"
xdotool key Return
wait_for 5 test -s "$work/saved.txt" || fail "nothing saved"
{
    printf '"CV,Wert,Bereich,Beschreibung,BR 50 Tender\r\n'
    for ((r = 1; r < 20; r++)); do printf '    ,    ,,\r\n'; done
    printf '"\r\n'
} > "$work/expected.txt"
cmp "$work/saved.txt" "$work/expected.txt" || { diff <(cat -A "$work/saved.txt") <(cat -A "$work/expected.txt") | head; fail "saved file differs"; }
wait_for 5 no_other_windows || fail "save dialog stayed open"

# A message box carries the window's caption, not the program file's name.
btn_read
box=$(other_window)
[ -n "$box" ] || fail "no message box"
sleep 0.3
title=$(xdotool getwindowname "$box")
[ "$title" = "$caption" ] || fail "message box title is '$title', expected '$caption'"
printf '' | xclip -selection clipboard >/dev/null 2>&1
xdotool windowfocus --sync "$box"
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove $(( X + WIDTH / 2 )) $(( Y + HEIGHT / 3 )) click 1 key ctrl+a ctrl+c; sleep 0.3
text=$(xclip -o -selection clipboard 2>/dev/null)
[ "$text" = "$noPort" ] || fail "message box says '$text', expected '$noPort'"
xdotool key Return

quit_program
echo "PASS: German edition, mouse, keyboard and clipboard"
