#!/usr/bin/env bash
# Tries the program without an interface: the simulator plays it on COM 1 with
# the values of docs/examples/BR50.TXT, for a temporary copy of the program
# folder with its own port file, so the real program folder, its port file
# and the user's own port folder stay as they are. On exit the simulator stops
# and the copy goes.
# Usage: scripts/demo.sh PROGRAM SIMULATOR   (scripts/run.sh --demo builds both)
set -euo pipefail

program=$(readlink -f "$1")
sim=$(readlink -f "$2")
loco=$(cd "$(dirname "$0")/.." && pwd)/docs/examples/BR50.TXT
name=$(basename "$program")
folder=$(dirname "$program")

demo=$(mktemp -d "${TMPDIR:-/tmp}/quenrow-demo.XXXXXX")
simpid=""
cleanup() {
    if [ -n "$simpid" ]; then
        kill "$simpid" 2>/dev/null || true
        wait "$simpid" 2>/dev/null || true
    fi
    rm -rf "$demo"
    echo "Demo ended: simulator stopped, $demo removed."
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir "$demo/$name"
cp "$program" "$folder/help.pdf" "$folder/info.pdf" "$demo/$name/"
printf '"1,1,"\r\n' > "$demo/$name/Com.TXT" # COM 1 remembered: opened at start
"$sim" --dir "$demo/$name" --com 1 --loco "$loco" --log "$demo/sim.log" > "$demo/sim.out" 2>&1 &
simpid=$!
for ((i = 0; i < 50; i++)); do
    grep -q '^COM1 -> ' "$demo/sim.out" && break
    sleep 0.1
done
grep -q '^COM1 -> ' "$demo/sim.out" || { echo "The simulator did not start:"; cat "$demo/sim.out"; exit 1; }

cat <<EOF
Demo folder: $demo
Simulator: pid $simpid, COM 1, values of docs/examples/BR50.TXT; the bytes it gets: $demo/sim.log
Type 29 into the CV box and click "read single CV" ("Lesen Einer CV"): the
value box shows 6. File - File open loads docs/examples/BR50.TXT into the table.
EOF
status=0
"$demo/$name/$name" || status=$?
exit "$status"
