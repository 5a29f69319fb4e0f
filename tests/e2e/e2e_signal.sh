#!/usr/bin/env bash
# A built edition under Xvfb, ended by a signal (a logout's SIGHUP, a
# shutdown's SIGTERM) in the middle of read all against quenrow-sim: it
# sends whole groups only, the closing preamble last, writes the port file
# and closes the port as Quit does (status 0, no lock file left); then
# quenrow-cli reads a CV of the same interface and gets its value.
# Usage: e2e_signal.sh PROGRAM SIMULATOR QUENROW-CLI en|de TERM|HUP
set -uo pipefail

program=$1 sim=$2 cli=$3 edition=$4 signal=$5 rows=600
source "$(dirname "$0")/common.sh"

# The decoder's values are unlike the table's, and unlike their CV numbers.
{
    printf '"CV,Value,Range,Description,Signal test\r\n'
    for ((cv = 1; cv <= rows; cv++)); do printf '%s,%s,0-255,row\r\n' "$cv" $(( cv % 256 )); done
    printf '"\r\n'
} > "$work/table.txt"
decoderValue() { echo $(( ($1 * 13 + 5) % 256 )); }
{
    printf '"CV,Value,Range,Description\r\n'
    for ((cv = 1; cv <= rows; cv++)); do printf '%s,%s,,\r\n' "$cv" "$(decoderValue "$cv")"; done
    printf '"\r\n'
} > "$work/decoder.txt"

printf '"1,5,"\r\n' > "$work/prog/Com.TXT"
"$sim" --dir "$work/prog" --com 5 --pace --loco "$work/decoder.txt" --log "$work/sim.log" > "$work/sim.out" 2>&1 &
pids+=("$!")
wait_for 5 grep -q "COM5 -> /dev/pts/" "$work/sim.out" || fail "simulator did not start"
pty=$(sed -n 's|^COM5 -> /dev/||p' "$work/sim.out" | head -1)
lock="LCK..${pty//\//_}"

start_xvfb
start_program

# Load the table through "...", then read all; at 9600 baud its 601 groups
# take about 2.5 s.
click_twips 10387 907
answer_dialog "$work/table.txt"
click_twips 7627 6127
wait_for 10 bash -c "[ \$(wc -l < '$work/sim.log') -gt 150 ]" || fail "read all did not start"
kill -"$signal" "$progpid"
wait_for 10 bash -c "! kill -0 $progpid 2>/dev/null" || fail "program did not end on SIG$signal"
expect_exit "$progpid" "program"

# Whole groups only: the preamble, frames in row order, the closing preamble.
mapfile -t groups < "$work/sim.log"
count=${#groups[@]}
[ "$count" -lt $(( rows + 2 )) ] || fail "read all was not stopped ($count groups)"
[ "${groups[0]}" = "10 08 00 18" ] || fail "first group ${groups[0]}"
[ "${groups[count - 1]}" = "10 08 00 18" ] || fail "last group '${groups[count - 1]}', not the closing preamble"
for ((k = 1; k < count - 1; k++)); do
    cmd=$(( 140 + k / 256 )) addr=$(( k % 256 ))
    want=$(printf '%02X %02X 00 %02X' "$cmd" "$addr" $(( cmd ^ addr )))
    [ "${groups[k]}" = "$want" ] || fail "group $k is '${groups[k]}', expected '$want'"
done
# As Quit does: the port file written, the port closed and its lock gone.
[ "$(cat "$work/prog/Com.TXT")" = $'"1,5,"\r' ] || fail "port file: $(cat -A "$work/prog/Com.TXT")"
for folder in /run/lock /var/lock; do
    [ ! -e "$folder/$lock" ] || fail "lock file $folder/$lock left behind"
done

# The interface is between groups: the next program reads the right value.
cv=599
got=$("$cli" get "$cv" --device "$work/prog/COM5") || fail "quenrow-cli get $cv failed"
[ "$got" = "$(decoderValue "$cv")" ] || fail "quenrow-cli get $cv read $got, expected $(decoderValue "$cv")"
echo "PASS: SIG$signal after $(( count - 2 )) of $rows frames"
