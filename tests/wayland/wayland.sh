#!/usr/bin/env bash
# One built edition in a Wayland session: a headless sway of its own, Qt's
# wayland platform plugin, the interface simulator on a pseudo-terminal, and a
# virtual keyboard (wtype) for everything a person does. What the window shows
# is read as a screen reader reads it (AT-SPI), and what it draws from a
# screenshot (grim). Start-up; Tab to the CV box, type 29 and press "read
# single CV" from the keyboard; the File menu by its access key, the file
# dialog opened and cancelled; a loco file loaded and read all; Ctrl+Q.
# SCALE 2 runs the same on an output scaled to 200 %.
# Usage: wayland.sh PROGRAM SIMULATOR en|de [SCALE]
# Exits 77 (skipped) with the reason when no compositor can start here; on CI
# (CI=true) that is a failure.
set -uo pipefail

program=$1 sim=$2 edition=$3 scale=${4:-1}
here=$(dirname "$(readlink -f "$0")")

unavailable() {
    if [ "${CI:-}" = true ]; then echo "FAIL: $* (CI must run this test; scripts/install-deps.sh)"; exit 1; fi
    echo "SKIP: $*"
    exit 77
}

for tool in sway swaymsg wtype grim dbus-run-session; do
    command -v "$tool" >/dev/null || unavailable "$tool is not installed"
done
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
[ -e "$plugins/platforms/libqwayland-generic.so" ] || unavailable "Qt's wayland platform plugin is not installed (qt6-wayland)"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || unavailable "at-spi-bus-launcher is not installed (at-spi2-core)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || unavailable "pyatspi is not installed (python3-pyatspi)"

# A session bus of our own for the accessibility bus.
if [ -z "${QUENROW_WAYLAND_BUS:-}" ]; then
    QUENROW_WAYLAND_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
chmod 755 "$work"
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
    echo "--- compositor (errors)"; grep -E 'ERROR|error' "$work/sway.log" 2>/dev/null | tail -10
    exit 1
}

# wait_for SECONDS COMMAND...: retries the command until it succeeds, for
# that long however long each try takes.
wait_for() {
    local deadline=$(( SECONDS + $1 )); shift
    while true; do
        "$@" && return 0
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

if [ "$edition" = de ]; then
    menuKey=d openKey=a menuTitle=Datei menuItems="Datei öffnen|Datei speichern|Drucken|Beenden"
    cvBox=CV valueBox=Wert binaryBox=binär fileBox=Dateiname table=CV-Tabelle
    readSingle="Lesen Einer CV" readAll="Lesen aller CV" writeAll="Schreiben aller CV"
else
    menuKey=f openKey=i menuTitle=File menuItems="File open|File save|Print|Quit"
    cvBox=CV valueBox=Value binaryBox=binary fileBox=filename table="CV table"
    readSingle="read single CV" readAll="read all CV" writeAll="write all CV"
fi

# The program folder: a copy of the executable; a fresh home.
mkdir -p "$work/prog" "$work/home"
cp "$program" "$work/prog/"
exe="$work/prog/$(basename "$program")"
app=$(basename "$program")
export HOME=$work/home LANG=C.UTF-8
unset DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME QT_SCALE_FACTOR QT_FONT_DPI QT_AUTO_SCREEN_SCALE_FACTOR

# The decoder holds CV 29 = 6 and the loco file's CVs with values of its own.
cvs=(1 3 29 300 1000)
fileValues=(3 20 38 180 77)
decoderValues=(4 9 6 181 12)
{
    printf '"CV,Value,Range,Description,Wayland loco\r\n'
    for ((r = 0; r < ${#cvs[@]}; r++)); do printf '%s,%s,0-255,Row %s\r\n' "${cvs[r]}" "${fileValues[r]}" "$r"; done
    printf '"\r\n'
} > "$work/table.txt"
{
    printf '"CV,Value,Range,Description\r\n'
    for ((r = 0; r < ${#cvs[@]}; r++)); do printf '%s,%s,0-255,x\r\n' "${cvs[r]}" "${decoderValues[r]}"; done
    printf '"\r\n'
} > "$work/decoder.txt"
# Read all: the preamble, then one read frame a row.
printf '10 08 00 18\n8C 01 00 8D\n8C 03 00 8F\n8C 1D 00 91\n8D 2C 00 A1\n8F E8 00 67\n' > "$work/expected-read.log"

printf '"1,1,"\r\n' > "$work/prog/Com.TXT"
"$sim" --dir "$work/prog" --com 1 --loco "$work/decoder.txt" --log "$work/sim.log" > "$work/sim.out" 2>&1 &
pids+=("$!")
wait_for 5 grep -q "COM1 -> /dev/pts/" "$work/sim.out" || fail "simulator did not start"

# The compositor: headless, no input devices but the virtual keyboard, drawn
# in software. sway refuses to run as root, so as root it runs as nobody;
# the programs here still reach its socket.
export XDG_RUNTIME_DIR=$work/runtime WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1
[ -e /dev/dri/renderD128 ] || export WLR_RENDERER=pixman
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Logical size 1280 x 1024 at either scale.
cat > "$work/sway.config" <<EOF
output HEADLESS-1 resolution $(( 1280 * scale ))x$(( 1024 * scale )) scale $scale
focus_follows_mouse no
# As a desktop shows it: at its own size, not tiled.
for_window [title=".*"] floating enable
EOF
as_compositor=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$XDG_RUNTIME_DIR"
    as_compositor=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
"${as_compositor[@]}" sway --config "$work/sway.config" > "$work/sway.log" 2>&1 &
pids+=("$!")
swaypid=$!
running() { ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock > /dev/null 2>&1 && [ -S "$XDG_RUNTIME_DIR/wayland-1" ]; }
running_or_ended() { running || ! kill -0 "$swaypid" 2>/dev/null; }
if ! wait_for 10 running_or_ended || ! running; then
    echo "--- sway said:"; tail -5 "$work/sway.log"
    unavailable "the headless sway compositor did not start"
fi
export WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/wayland-1 SWAYSOCK
SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock)
# The compositor's folder belongs to it; the clients get one of their own.
export XDG_RUNTIME_DIR=$work/session
mkdir -m 700 "$XDG_RUNTIME_DIR"
kill -0 "$swaypid" 2>/dev/null || unavailable "the headless sway compositor ended at once"
! grep -q "Error(s) loading config" "$work/sway.log" || fail "sway did not take its configuration: $(grep -m1 'Error on line' "$work/sway.log")"
got=$(swaymsg -t get_outputs -r | /usr/bin/python3 -c 'import json,sys; o=json.load(sys.stdin)[0]; print(o["scale"], o["rect"]["width"], o["rect"]["height"])')
[ "$got" = "$scale.0 1280 1024" ] || fail "the output is at scale, width, height $got, expected $scale.0 1280 1024"

# A keyboard that stays: when the last one goes (each wtype brings its own),
# the seat loses its keyboard and the window its focus.
wtype -s 600000 &
pids+=("$!")

"$launcher" --launch-immediately > "$work/atspi.out" 2>&1 &
pids+=("$!")

probe() { /usr/bin/python3 "$here/atspi_probe.py" "$app" "$@"; }
key() { wtype "$@"; sleep 0.2; }
focus_is() { [ "$(probe focus 2>/dev/null)" = "$1" ]; }
text_is() { [ "$(probe text "$1" 2>/dev/null)" = "$2" ]; }
expect_log() { wait_for 5 grep -qx "$1" "$work/sim.log" || fail "simulator never received $1"; }
expect_text() {
    wait_for 10 text_is "$1" "$2" || fail "the box '$1' shows '$(probe text "$1")', expected '$2'"
}
# An open dialog: a window of the program besides the main one.
dialog_open() { probe windows 2>/dev/null | grep -q '^dialog '; }
menu_open() { [ "$(probe menu "$menuTitle" 2>/dev/null | paste -sd '|')" = "$menuItems" ]; }
# The German title ends in two blanks.
main_window_alone() {
    local w
    w=$(probe windows 2>/dev/null) && [ "$(echo "$w" | wc -l)" -eq 1 ] && [[ "$w" == "frame Quenrow 1.5"* ]]
}

# The program's window as sway holds it: "SHELL X Y W H".
window_in_tree() {
    swaymsg -t get_tree -r | /usr/bin/python3 -c '
import json, sys
def nodes(n):
    yield n
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        yield from nodes(c)
for n in nodes(json.load(sys.stdin)):
    if n.get("pid") == int(sys.argv[1]) and n.get("name", "").startswith("Quenrow 1.5"):
        r = n["rect"]
        print(n.get("shell"), r["x"], r["y"], r["width"], r["height"])
        break' "$progpid"
}

# A screenshot of the window: drawn, not blank, at the output's scale.
check_drawn() {
    local shell x y w h
    read -r shell x y w h < <(window_in_tree)
    [ "$shell" = xdg_shell ] || fail "the window is no native Wayland window (shell '$shell')"
    [ "$w" -ge 754 ] && [ "$h" -ge 559 ] || fail "the window is ${w} x ${h}, smaller than its client area 754 x 559"
    grim -t ppm -g "$x,$y ${w}x${h}" "$work/window.ppm" || fail "grim took no screenshot"
    /usr/bin/python3 - "$work/window.ppm" "$(( w * scale ))" "$(( h * scale ))" <<'EOF' || fail "the screenshot shows no window"
import sys
from collections import Counter
data = open(sys.argv[1], "rb").read()
# P6, width, height, maxval, then the pixels.
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace():
        pos += 1
    end = pos
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[pos:end])
    pos = end
pixels = data[pos + 1:]
width, height = int(fields[1]), int(fields[2])
if (width, height) != (int(sys.argv[2]), int(sys.argv[3])):
    print("the screenshot is %d x %d pixels, expected %s x %s" % (width, height, sys.argv[2], sys.argv[3]))
    sys.exit(1)
colours = Counter(pixels[i:i + 3] for i in range(0, len(pixels), 3))
commonest = colours.most_common(1)[0][1] / (width * height)
print("screenshot %d x %d: %d colours, the commonest on %.0f %% of it" % (width, height, len(colours), 100 * commonest))
# Captions, boxes, buttons and the grid: many colours; a blank or unfilled
# window has one or two.
sys.exit(0 if len(colours) >= 16 and commonest < 0.95 else 1)
EOF
}

# Start-up under Qt's wayland plugin, with accessibility on.
QT_QPA_PLATFORM=wayland QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$exe" > "$work/prog.out" 2>&1 &
progpid=$!
pids+=("$progpid")
# The window is up when the focus stands on write all; a program that ends
# fails at once.
started() {
    kill -0 "$progpid" 2>/dev/null || { wait "$progpid"; fail "the program ended at start with status $?"; }
    focus_is "button $writeAll"
}
wait_for 20 started || fail "the window did not come up with the focus on $writeAll"
wait_for 10 bash -c "[ -n \"\$(swaymsg -t get_tree -r | grep '\"pid\": $progpid')\" ]" || fail "sway holds no window of the program"
sleep 0.5
check_drawn

# Tab to the CV box (past write all's neighbours, the grid, the port list and
# the file name box), type 29, back to "read single CV" and press it.
for ((t = 0; t < 6; t++)); do key -k Tab; done
wait_for 5 focus_is "text $cvBox" || fail "six Tabs led to '$(probe focus)', not the CV box"
key 29
expect_text "$cvBox" 29
key -M shift -k Tab -m shift
wait_for 5 focus_is "button $readSingle" || fail "Shift+Tab led to '$(probe focus)', not $readSingle"
key -k space
expect_log "8C 1D 00 91"
expect_text "$valueBox" 6
expect_text "$binaryBox" 00000110
echo "read single CV: 29 -> 6, 00000110"

# The File menu by its access key; its file-open item by its own; the dialog
# cancelled with Escape leaves everything as it was.
key -M alt "$menuKey" -m alt
wait_for 5 menu_open || fail "Alt+$menuKey opened no menu $menuTitle: $(probe menu "$menuTitle" | paste -sd '|')"
key "$openKey"
wait_for 10 dialog_open || fail "no file dialog: $(probe windows | tr '\n' ';')"
sleep 0.5
key -k Escape
wait_for 5 main_window_alone || fail "the file dialog stayed open after Escape: $(probe windows | tr '\n' ';')"
expect_text "$fileBox" ""
echo "File menu and file dialog: opened and cancelled"

# Load the loco file through the same menu: its path typed into the dialog.
key -M alt "$menuKey" -m alt
wait_for 5 menu_open || fail "Alt+$menuKey opened no menu $menuTitle for the load"
key "$openKey"
wait_for 10 dialog_open || fail "no file dialog for the load"
sleep 0.5
key -M ctrl a -m ctrl -k BackSpace
key "$work/table.txt"
key -k Return
wait_for 5 main_window_alone || fail "the file dialog stayed open after Return: $(probe windows | tr '\n' ';')"
expect_text "$fileBox" "$work/table.txt"
[ "$(probe values "$table" | tr '\n' ' ')" = "3 20 38 180 77 " ] || fail "after the load the table holds $(probe values "$table" | tr '\n' ' ')"

# Tab round to "read all CV" and press it.
for ((t = 0; t < 20; t++)); do focus_is "button $readAll" && break; key -k Tab; done
focus_is "button $readAll" || fail "Tab never reached $readAll"
: > "$work/sim.log"
key -k space
wait_for 30 cmp -s "$work/sim.log" "$work/expected-read.log" || fail "read all sent other bytes"
wait_for 10 main_window_alone || fail "the progress display stayed open"
values_read() { [ "$(probe values "$table" 2>/dev/null | tr '\n' ' ')" = "4 9 6 181 12 " ]; }
wait_for 10 values_read || fail "after read all the table holds $(probe values "$table" | tr '\n' ' ')"
echo "read all: 4 9 6 181 12"
check_drawn

# Quit: the program ends with status 0 after the closing preamble.
key -M ctrl q -m ctrl
wait_for 10 bash -c "! kill -0 $progpid 2>/dev/null" || fail "the program did not end on Ctrl+Q"
wait "$progpid" || fail "the program ended with status $?"
[ "$(tail -1 "$work/sim.log")" = "10 08 00 18" ] || fail "the last bytes were not the closing preamble"
echo "PASS: $edition edition under Wayland (sway, scale $scale)"
