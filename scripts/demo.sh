#!/usr/bin/env bash
# Tries the program without an interface: the simulator plays it on COM 1 as
# a decoder with a few values set, for a temporary copy of the program folder
# with its own port file, so the real program folder, its port file and the
# user's own port folder stay as they are. The open dialog offers the starter
# loco files. On exit the simulator stops and the copy goes.
# Usage: scripts/demo.sh PROGRAM SIMULATOR   (scripts/run.sh --demo builds both)
set -euo pipefail

program=$(readlink -f "$1")
sim=$(readlink -f "$2")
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
# The starter files beside the copy, where the program looks for them.
starters=$(dirname "$folder")/share/quenrow/examples
[ -d "$starters" ] || starters=$(cd "$(dirname "$0")/.." && pwd)/docs/examples
mkdir -p "$demo/share/quenrow/examples"
cp "$starters"/*.TXT "$demo/share/quenrow/examples/"
printf '"1,1,"\r\n' > "$demo/$name/Com.TXT" # COM 1 remembered: opened at start
# A decoder with a few values of its own; every other CV reads as its number.
"$sim" --dir "$demo/$name" --com 1 --log "$demo/sim.log" \
    --set 1=3 --set 2=8 --set 3=12 --set 4=10 --set 5=180 --set 6=90 --set 7=42 --set 8=13 \
    --set 17=192 --set 18=3 --set 19=0 --set 29=6 > "$demo/sim.out" 2>&1 &
simpid=$!
for ((i = 0; i < 50; i++)); do
    grep -q '^COM1 -> ' "$demo/sim.out" && break
    sleep 0.1
done
grep -q '^COM1 -> ' "$demo/sim.out" || { echo "The simulator did not start:"; cat "$demo/sim.out"; exit 1; }

cat <<EOF
Demo folder: $demo
Simulator: pid $simpid, COM 1, a decoder with address 3; the bytes it gets: $demo/sim.log
Type 29 into the CV box and click "read single CV" ("Lesen Einer CV"): the
value box shows 6. File - File open shows the starter loco files in its side
bar (new-decoder.TXT, Neuer-Decoder.TXT): load one and click "read all CV".
EOF
status=0
"$demo/$name/$name" || status=$?
exit "$status"
