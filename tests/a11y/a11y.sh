#!/usr/bin/env bash
# One built edition as a screen reader meets it: on a private session bus
# with the AT-SPI accessibility bus, under Xvfb, the program started with
# accessibility on. A real AT-SPI client (atspi_check.py, pyatspi) reads the
# tree: every control named, no name twice in one role; then a loco file is
# loaded through "...", read all is clicked with the simulator as COM 1, the
# progress display is read while it is up, and every value cell afterwards.
# Usage: a11y.sh PROGRAM SIMULATOR en|de [ROWS]
set -uo pipefail

# A bus of our own: nothing of a desktop session's screen reader or other
# programs reaches the tree, and nothing is left behind.
if [ -z "${QUENROW_A11Y_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is not installed (scripts/install-deps.sh)"; exit 1; }
    QUENROW_A11Y_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

program=$1 sim=$2 edition=$3 rows=${4:-200}
here=$(dirname "$0")
source "$here/../e2e/common.sh"

# Debian's own Python: pyatspi lives there, not in a Python of one's own on PATH.
py=/usr/bin/python3
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || fail "at-spi-bus-launcher is not installed (at-spi2-core; scripts/install-deps.sh)"
"$py" -c 'import pyatspi' 2>/dev/null || fail "pyatspi is not installed (python3-pyatspi; scripts/install-deps.sh)"
app=$(basename "$program")
check() { "$py" "$here/atspi_check.py" "$app" "$edition" "$@"; }

# The loco file: row r holds CV (97 r) mod 1024 and the value (7 r) mod 256;
# the decoder holds the same value in even rows and another in odd ones
# (atspi_check.py writes out what each cell must then say).
{
    printf '"CV,Value,Range,Description,A11y loco\r\n'
    for ((r = 1; r <= rows; r++)); do printf '%s,%s,0-255,Row %s\r\n' $(( (r * 97) % 1024 )) $(( (r * 7) % 256 )) "$r"; done
    printf '"\r\n'
} > "$work/table.txt"
{
    printf '"CV,Value,Range,Description\r\n'
    for ((r = 1; r <= rows; r++)); do
        if (( r % 2 == 0 )); then v=$(( (r * 7) % 256 )); else v=$(( (r * 13 + 5) % 256 )); fi
        printf '%s,%s,0-255,x\r\n' $(( (r * 97) % 1024 )) "$v"
    done
    printf '"\r\n'
} > "$work/decoder.txt"

# COM 1 remembered; the simulator answers each request 1.5 s late, so the
# progress display stays up long enough to be read.
printf '"1,1,"\r\n' > "$work/prog/Com.TXT"
"$sim" --dir "$work/prog" --com 1 --loco "$work/decoder.txt" --latency-ms 1500 --log "$work/sim.log" \
    > "$work/sim.out" 2>&1 &
simpid=$!
pids+=("$simpid")
wait_for 5 grep -q "COM1 -> /dev/pts/" "$work/sim.out" || fail "simulator did not start"

start_xvfb
"$launcher" --launch-immediately > "$work/atspi.out" 2>&1 &
pids+=("$!")
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program

echo "--- the window's controls"
check names || fail "names"

click_twips 10387 907
answer_dialog "$work/table.txt"
echo "--- after the load"
check loaded || fail "loaded"

echo "--- read all"
check progress "$rows" 20 &
watcher=$!
pids+=("$watcher")
sleep 0.3
click_twips 7627 6127
wait "$watcher" || fail "progress display"
wait_for 30 bash -c "[ \$(wc -l < '$work/sim.log') -eq $(( rows + 1 )) ]" || fail "read all sent no whole table"
wait_for 15 no_other_windows || fail "progress display stayed open"
echo "--- the value cells"
check marks "$rows" || fail "marks"

quit_program
echo "PASS: $edition edition as a screen reader reads it"
