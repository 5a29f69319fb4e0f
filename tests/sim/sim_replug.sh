#!/usr/bin/env bash
# The interface simulator's adapter pulled out and plugged back in: a device
# open before the pull is hung up, the link comes back on a new terminal in
# front of the same decoder; without --replug-after it stays out. Its --dir
# is made when missing.
# Usage: sim_replug.sh SIMULATOR
set -uo pipefail

sim=${1:?usage: sim_replug.sh SIMULATOR}
[ -x "$sim" ] || { echo "FAIL: no simulator at $sim"; exit 1; }
command -v python3 >/dev/null || { echo "FAIL: python3 is not installed"; exit 1; }

work=$(mktemp -d)
simpid=""
simout=/dev/null
holdpid=""
cleanup() {
    for pid in $simpid $holdpid; do kill "$pid" 2>/dev/null; done
    sleep 0.2
    for pid in $simpid $holdpid; do kill -9 "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- simulator output"
    cat "$simout" 2>/dev/null
    exit 1
}

# wait_for SECONDS COMMAND...: retries the command until it succeeds.
wait_for() {
    local limit=$(($1 * 10))
    shift
    for ((i = 0; i < limit; i++)); do "$@" && return 0; sleep 0.1; done
    return 1
}

# The device side, in raw mode. With a device and no more: a helper that
# holds the device open and answers one request per line on standard input:
# "exchange HEX COUNT" prints what came back for HEX, waiting for COUNT bytes
# for 3 s at most; "state" prints how a read and a write on it end now.
# With "exchange DEVICE HEX COUNT": one exchange on a device of its own.
cat > "$work/device.py" <<'EOF'
import errno, os, select, sys, time, tty

def open_raw(path):
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    return fd

def exchange(fd, hexText, count):
    os.write(fd, bytes.fromhex(hexText))
    got = b''
    end = time.monotonic() + 3
    while len(got) < count and time.monotonic() < end:
        if select.select([fd], [], [], 0.1)[0]:
            more = os.read(fd, count - len(got))
            if not more:
                break
            got += more
    return got.hex(' ')

def outcome(action):
    try:
        return action()
    except OSError as e:
        return errno.errorcode.get(e.errno, str(e.errno))

def state(fd):
    def read():
        if not select.select([fd], [], [], 2)[0]:
            return 'nothing'
        return 'eof' if os.read(fd, 16) == b'' else 'data'
    def write():
        os.write(fd, b'\x10')
        return 'taken'
    return 'read ' + outcome(read) + ' write ' + outcome(write)

if sys.argv[1] == 'exchange':
    print(exchange(open_raw(sys.argv[2]), sys.argv[3], int(sys.argv[4])))
    sys.exit(0)
fd = open_raw(sys.argv[1])
print('open', flush=True)
for line in iter(sys.stdin.readline, ''):
    words = line.split()
    if words[0] == 'exchange':
        print(outcome(lambda: exchange(fd, ''.join(words[1:-1]), int(words[-1]))), flush=True)
    elif words[0] == 'state':
        print(state(fd), flush=True)
EOF

# start_sim OUTPUT UMASK ARGS...: the simulator in the background, started
# once its link shows. OUTPUT (a new file each time) takes what it says.
start_sim() {
    simout=$1
    local mask=$2
    shift 2
    (umask "$mask" && exec "$sim" "$@") > "$simout" 2>&1 &
    simpid=$!
    wait_for 5 grep -qs " -> /dev/pts/" "$simout" || fail "the simulator did not start"
}

# stop_sim: SIGTERM, then it must end with 0 within 5 s.
stop_sim() {
    kill -TERM "$simpid"
    wait_for 5 bash -c "! kill -0 $simpid 2>/dev/null" || fail "the simulator did not end on SIGTERM"
    local status=0
    wait "$simpid" || status=$?
    simpid=""
    [ "$status" -eq 0 ] || fail "the simulator ended with $status"
}

# expect_mode PATH MODE
expect_mode() {
    [ -d "$1" ] || fail "$1 was not made"
    local mode
    mode=$(stat -c %a "$1")
    [ "$mode" = "$2" ] || fail "$1 has mode $mode, expected $2"
}

# exchange DEVICE HEX COUNT EXPECTED
exchange() {
    local got
    got=$(timeout 10 python3 "$work/device.py" exchange "$1" "$2" "$3" 2>&1)
    [ "$got" = "$4" ] || fail "$2 to $1 got '$got', expected '$4'"
}

# A read of CV 29: the preamble and the read frame, answered by both echoed
# with CV 29's value (without --loco its number, 1D) and the check byte.
readCv29="10080018 8c1d0091"
cv29="10 08 00 18 8c 1d 1d 8c"

# --- Pulled and plugged back in, the folder made with mode 0755 less the umask.
dir="$work/made/for/sim"
start_sim "$work/replug.out" 000 --dir "$dir" --com 4 --replug-after 300
for d in "$work/made" "$work/made/for" "$dir"; do expect_mode "$d" 755; done
link="$dir/COM4"
[ -L "$link" ] || fail "no link $link"
first=$(readlink "$link")
[ -c "$first" ] || fail "$link points to $first, no device"

coproc HOLD { exec timeout 30 python3 "$work/device.py" "$link" 2>&1; }
holdpid=$HOLD_PID
to=${HOLD[1]} from=${HOLD[0]}
ask() {
    echo "$*" >&"$to" || fail "the device helper is gone before '$*'"
    read -r -t 10 -u "$from" reply || fail "no answer from the device helper to '$*'"
}
read -r -t 10 -u "$from" reply || fail "the device helper did not start"
[ "$reply" = open ] || fail "the device helper could not open $link: $reply"
ask exchange "$readCv29" 8
[ "$reply" = "$cv29" ] || fail "before the pull, CV 29 read got '$reply', expected '$cv29'"
# CV 3 written as 42 before the pull: the write frame comes back as it went.
ask exchange "10080018 880342c9" 8
[ "$reply" = "10 08 00 18 88 03 42 c9" ] || fail "writing CV 3 got '$reply'"

kill -USR2 "$simpid"
# The device still open from before is hung up: a read finds the end (or
# EIO), a write fails with EIO.
ask state
case "$reply" in
"read eof write EIO" | "read EIO write EIO") ;;
*) fail "after the pull the old device gives '$reply', expected read eof or EIO and write EIO" ;;
esac
wait_for 5 grep -q "^COM4 pulled$" "$simout" || fail "the simulator did not say it was pulled"

relinked() { [ -L "$link" ] && [ "$(readlink "$link")" != "$first" ]; }
wait_for 5 relinked || fail "the link did not come back to a new terminal within 5 s (it is: $(readlink "$link"))"
second=$(readlink "$link")
[ -c "$second" ] || fail "$link points to $second, no device"
plugged_in_twice() { [ "$(grep -c " -> /dev/pts/" "$simout")" -eq 2 ]; }
wait_for 5 plugged_in_twice || fail "the simulator did not say where it plugged in again"
exchange "$link" "$readCv29" 8 "$cv29"
# CV 3 kept the value written before the pull: 42, check 8C ^ 03 ^ 42 = CD.
exchange "$link" "10080018 8c03008f" 8 "10 08 00 18 8c 03 42 cd"

exec {to}>&-
wait "$holdpid" 2>/dev/null
holdpid=""
stop_sim
gone() { [ ! -e "$link" ] && [ ! -L "$link" ]; }
gone || fail "the link was left behind"

# --- Pulled without --replug-after: the link stays gone; the umask applies.
dir="$work/other/place"
start_sim "$work/stays-out.out" 077 --dir "$dir" --com 2
expect_mode "$work/other" 700
expect_mode "$dir" 700
link="$dir/COM2"
exchange "$link" "$readCv29" 8 "$cv29"
kill -USR2 "$simpid"
wait_for 5 gone || fail "the link is still there after the pull"
sleep 1
gone || fail "the link came back without --replug-after"
kill -0 "$simpid" 2>/dev/null || fail "the simulator ended after the pull"
[ "$(grep -c " -> /dev/pts/" "$simout")" -eq 1 ] || fail "the simulator plugged in again"
stop_sim

# --- Pulled by --pull-after and plugged back in by --replug-after.
dir="$work/timed"
start_sim "$work/timed.out" 022 --dir "$dir" --com 5 --pull-after 200 --replug-after 200
link="$dir/COM5"
wait_for 5 grep -q "^COM5 pulled$" "$simout" || fail "--pull-after did not pull"
wait_for 5 plugged_in_twice || fail "--replug-after did not plug in again"
exchange "$link" "$readCv29" 8 "$cv29"
stop_sim

echo "PASS: the simulator pulled and plugged back in"
