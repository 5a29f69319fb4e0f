#!/usr/bin/env bash
# End-to-end run of one built edition against quenrow-sim, under Xvfb, for the
# whole table: load a loco file through the "..." dialog, read all CVs, save
# the table through the menu, then write all CVs back.
# Usage: e2e_table.sh PROGRAM SIMULATOR en|de [ROWS]
set -uo pipefail

program=$1 sim=$2 edition=$3 rows=${4:-40}
source "$(dirname "$0")/common.sh"

if [ "$edition" = de ]; then valueLabel=Wert descLabel=Beschreibung; else valueLabel=Value descLabel=Description; fi

# CV numbers over all four pages; the table holds one set of values, the
# simulated decoder another.
cvs=() tableValues=() decoderValues=()
for ((r = 1; r <= rows; r++)); do
    cvs+=($(( (r * 97) % 1024 )))
    tableValues+=($(( (r * 7) % 256 )))
    decoderValues+=($(( (r * 13 + 5) % 256 )))
done
crlf=$'\r\n'
{
    printf '"CV,Value,Range,Description,Test loco\r\n'
    for ((r = 0; r < rows; r++)); do printf '%s,%s,0-255,Row %s, with comma\r\n' "${cvs[r]}" "${tableValues[r]}" "$r"; done
    printf '"\r\n'
} > "$work/table.txt"
{
    printf '"CV,Value,Range,Description\r\n'
    for ((r = 0; r < rows; r++)); do printf '%s,%s,0-255,x\r\n' "${cvs[r]}" "${decoderValues[r]}"; done
    printf '"\r\n'
} > "$work/decoder.txt"
# What the save after read all must write: the decoder's values.
{
    printf '"CV,%s,Range,%s,Test loco\r\n' "$valueLabel" "$descLabel"
    for ((r = 0; r < rows; r++)); do printf '%s,%s,0-255,Row %s, with comma\r\n' "${cvs[r]}" "${decoderValues[r]}" "$r"; done
    printf '"\r\n'
} > "$work/expected.txt"

frame() { # cmdbase cv data
    local page=$(( $2 / 256 )) addr=$(( $2 % 256 ))
    local cmd=$(( $1 + page ))
    printf '%02X %02X %02X %02X\n' "$cmd" "$addr" "$3" $(( cmd ^ addr ^ $3 ))
}
{
    echo "10 08 00 18"
    for ((r = 0; r < rows; r++)); do frame 140 "${cvs[r]}" 0; done
} > "$work/expected-read.log"
{
    echo "10 08 00 18"
    # CV 7 and CV 8 are left out: read-only, and CV 8 resets many decoders.
    for ((r = rows - 1; r >= 0; r--)); do
        [ "${cvs[r]}" -eq 7 ] || [ "${cvs[r]}" -eq 8 ] || frame 136 "${cvs[r]}" "${decoderValues[r]}"
    done
} > "$work/expected-write.log"

printf '"1,5,"\r\n' > "$work/prog/Com.TXT"
"$sim" --dir "$work/prog" --com 5 --loco "$work/decoder.txt" --log "$work/sim.log" > "$work/sim.out" 2>&1 &
simpid=$!
pids+=("$simpid")
wait_for 5 grep -q "COM5 -> /dev/pts/" "$work/sim.out" || fail "simulator did not start"

start_xvfb
start_program

# Load through "...".
click_twips 10387 907
answer_dialog "$work/table.txt"

# Read all: every frame in row order, and the answers fill the table.
click_twips 7627 6127
wait_for 30 cmp -s "$work/sim.log" "$work/expected-read.log" || fail "read all sent other bytes"
sleep 1
wait_for 10 no_other_windows || fail "progress display stayed open"

# Save through the menu (File, File save) and compare byte for byte.
xdotool windowfocus --sync "$wid"
if [ "$edition" = de ]; then xdotool key alt+d s; else xdotool key alt+f s; fi
answer_dialog "$work/saved.txt"
wait_for 5 test -s "$work/saved.txt" || fail "nothing saved"
cmp "$work/saved.txt" "$work/expected.txt" || { diff <(cat -A "$work/saved.txt") <(cat -A "$work/expected.txt") | head; fail "saved table differs"; }

# Write all: the decoder's values go back, last row first.
: > "$work/sim.log"
click_twips 9667 6127
wait_for 30 cmp -s "$work/sim.log" "$work/expected-write.log" || fail "write all sent other bytes"

quit_program
kill "$simpid"
wait_for 5 bash -c "! kill -0 $simpid 2>/dev/null" || fail "simulator did not stop"
expect_exit "$simpid" "simulator"
echo "PASS: $edition edition, whole table of $rows rows"
