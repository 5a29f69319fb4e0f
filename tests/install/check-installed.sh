#!/usr/bin/env bash
# Checks an installed Quenrow as a user meets it: both program folders, the
# launchers, menu entries, icon, metadata and manual pages; then each edition,
# started through its launcher by a user who cannot write the program folder:
# it starts offscreen; under X its window comes up, the help document opens
# from the program folder, Quit leaves the port file in the user's own folder,
# and COM 1 there is the installed simulator; the installed command line reads
# each starter loco file through it, which it loads with no message.
# Usage: check-installed.sh PREFIX [ROOT]
#   PREFIX  the prefix as the installed system sees it (/usr for the package)
#   ROOT    the installed system's root folder, a chroot; default /
set -uo pipefail

prefix=$1 root=${2:-/}
root=${root%/}
R=$root # host path of the system's /

for tool in Xvfb xdotool desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh)"; exit 1; }
done

fail() {
    echo "FAIL: $*"
    for f in "$R$work"/*.out; do [ -s "$f" ] && { echo "--- $(basename "$f")"; tail -20 "$f"; }; done
    exit 1
}
wait_for() { # SECONDS COMMAND...: retries the command until it succeeds
    local limit=$(( $1 * 10 )); shift
    for ((i = 0; i < limit; i++)); do "$@" && return 0; sleep 0.1; done
    return 1
}

# A work folder inside the system, open to the test user.
work=$(mktemp -d "$R/tmp/quenrow-check.XXXXXX") || exit 1
work=${work#"$R"}
chmod 755 "$R$work"
pids=()
readonly_folders=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    sleep 0.3
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
    for f in "${readonly_folders[@]}"; do chmod u+w "$f"; done
    [ -n "$work" ] && rm -rf "$R$work"
}
trap cleanup EXIT

# The test user: root can write anywhere, so root hands the programs to
# nobody; anyone else runs them as themself, with the program folders made
# read-only for the run.
if [ "$(id -u)" -eq 0 ]; then
    uid=65534 gid=65534
else
    uid=$(id -u) gid=$(id -g)
fi
home=$work/home
mkdir -p "$R$home/config" "$R$home/runtime" "$R$work/bin"
chmod 700 "$R$home/runtime"
chown -R "$uid:$gid" "$R$home"
# Records what the desktop is asked to open.
cat > "$R$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >> $work/opened.txt
EOF
chmod 755 "$R$work/bin/xdg-open"
touch "$R$work/opened.txt" && chmod 666 "$R$work/opened.txt"

# as_user COMMAND...: sets ucmd to a command line that runs COMMAND in the
# installed system as the test user, with a clean environment. Run as
# "${ucmd[@]}", also in the background, where $! is then the program itself.
as_user() {
    local env=(env -i HOME="$home" XDG_CONFIG_HOME="$home/config" PATH="$work/bin:$prefix/bin:/usr/bin:/bin"
               LANG=C.UTF-8 DISPLAY="${DISPLAY:-}" QT_QPA_PLATFORM="${platform:-xcb}"
               XDG_RUNTIME_DIR="$home/runtime")
    # A sanitizer build keeps the options its test run was given.
    local v
    for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do [ -n "${!v:-}" ] && env+=("$v=${!v}"); done
    if [ "$R" != "" ]; then
        ucmd=(chroot --userspec="$uid:$gid" "$R" "${env[@]}" "$@")
    elif [ "$(id -u)" -eq 0 ]; then
        ucmd=(setpriv --reuid="$uid" --regid="$gid" --clear-groups "${env[@]}" "$@")
    else
        ucmd=("${env[@]}" "$@")
    fi
}

# --- Files ----------------------------------------------------------------
share=$R$prefix/share
for f in "$share/metainfo/org.quenrow.Quenrow.metainfo.xml" "$share/doc/quenrow/copyright" \
         "$share/doc/quenrow/changelog.gz" "$share/icons/hicolor/scalable/apps/quenrow.svg"; do
    [ -s "$f" ] || fail "missing $f"
done
for page in quenrow-en quenrow-de quenrow-interface-simulator quenrow-cli; do
    [ -s "$share/man/man1/$page.1.gz" ] || fail "no manual page $page(1)"
done
[ -x "$R$prefix/bin/quenrow-interface-simulator" ] || fail "no simulator in $prefix/bin"
[ -x "$R$prefix/bin/quenrow-cli" ] || fail "no quenrow-cli in $prefix/bin"
starters=$prefix/share/quenrow/examples
for f in new-decoder.TXT Neuer-Decoder.TXT BR50.TXT speed-curve.TXT Geschwindigkeitskennlinie.TXT; do [ -s "$R$starters/$f" ] || fail "no starter loco file $starters/$f"; done
appstreamcli validate --no-net "$share/metainfo/org.quenrow.Quenrow.metainfo.xml" > "$R$work/appstream.out" 2>&1 \
    || fail "AppStream metadata does not validate"

editions=("Quenrow-V1.5_USA en" "Quenrow-V1.5 de")
for e in "${editions[@]}"; do
    read -r name lang <<< "$e"
    folder=$prefix/lib/quenrow/$name
    for f in "$name" help.pdf info.pdf; do [ -s "$R$folder/$f" ] || fail "missing $folder/$f"; done
    [ "$(readlink -f "$R$prefix/bin/quenrow-$lang")" = "$(readlink -f "$R$folder/$name")" ] \
        || fail "$prefix/bin/quenrow-$lang does not lead to $folder/$name"
    entry=$share/applications/org.quenrow.Quenrow.$lang.desktop
    [ -s "$entry" ] || fail "no menu entry $entry"
    desktop-file-validate "$entry" > "$R$work/desktop.out" 2>&1 || fail "$entry does not validate"
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$R$prefix/bin/$exec" ] || fail "menu entry starts $exec, which is not in $prefix/bin"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    for size in 16 22 24 32 48 64 128 256; do
        [ -s "$share/icons/hicolor/${size}x$size/apps/$icon.png" ] || fail "icon $icon has no ${size}x$size PNG"
    done
done
echo "ok: files, menu entries, icon, metadata"

# --- The programs, offscreen ------------------------------------------------
for e in "${editions[@]}"; do
    read -r name lang <<< "$e"
    platform=offscreen as_user timeout 3 "$prefix/bin/quenrow-$lang"
    "${ucmd[@]}" > "$R$work/offscreen-$lang.out" 2>&1
    rc=$?
    [ "$rc" -eq 124 ] || fail "quenrow-$lang offscreen ended by itself (exit $rc) instead of running"
done
echo "ok: both editions run offscreen"

# --- The programs, under X --------------------------------------------------
if [ "$(id -u)" -ne 0 ]; then
    for e in "${editions[@]}"; do
        read -r name lang <<< "$e"
        chmod a-w "$R$prefix/lib/quenrow/$name" && readonly_folders+=("$R$prefix/lib/quenrow/$name")
    done
fi

exec 3> "$R$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset > "$R$work/xvfb.out" 2>&1 &
pids+=("$!")
exec 3>&-
wait_for 10 test -s "$R$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$R$work/display")"

# start EDITION: starts the launcher and waits for its window.
start() {
    as_user "$prefix/bin/quenrow-$1"
    "${ucmd[@]}" > "$R$work/program-$1.out" 2>&1 &
    progpid=$!
    pids+=("$progpid")
    wid=""
    for ((i = 0; i < 300 && ${#wid} == 0; i++)); do
        wid=$(xdotool search --onlyvisible --pid "$progpid" --name "^Quenrow 1.5" 2>/dev/null | head -1)
        [ -n "$wid" ] || sleep 0.1
    done
    if [ -z "$wid" ]; then
        kill -0 "$progpid" 2>/dev/null && state="still runs" || state="has ended"
        fail "the window of quenrow-$1 did not appear in 30 s; the program $state;" \
             "windows: $(xdotool search --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
    fi
    sleep 0.5
}
# quit: File - Quit by its shortcut; the program must end by itself, cleanly.
quit() {
    xdotool windowfocus --sync "$wid" key ctrl+q
    wait_for 10 bash -c "! kill -0 $progpid 2>/dev/null" || fail "Ctrl+Q did not end the program"
    wait "$progpid"
    local rc=$?
    [ "$rc" -eq 0 ] || fail "the program ended with exit status $rc"
}
holds() { cmp -s "$1" <(printf '%s\r\n' "$2"); } # FILE LINE: the port file is exactly that line

for e in "${editions[@]}"; do
    read -r name lang <<< "$e"
    folder=$prefix/lib/quenrow/$name
    own=$home/config/quenrow/$name
    [ "$lang" = de ] && fileMenu=alt+d || fileMenu=alt+f

    start "$lang"
    [ -d "$R$own" ] || fail "quenrow-$lang did not make its port folder $own"
    # The help: menu "?" (right of the File and the Decoder menu), first item.
    : > "$R$work/opened.txt"
    xdotool windowfocus --sync "$wid" key "$fileMenu"; sleep 0.3
    xdotool key Right; sleep 0.3
    xdotool key Right; sleep 0.3
    xdotool key Return
    wait_for 10 test -s "$R$work/opened.txt" || fail "quenrow-$lang: the help menu opened nothing"
    opened=$(head -1 "$R$work/opened.txt")
    [ "$opened" = "file://$folder/help.pdf" ] || fail "quenrow-$lang opened '$opened', not $folder/help.pdf"
    quit
    holds "$R$own/Com.TXT" '"0,0,"' || fail "quenrow-$lang left no port file \"0,0,\" in $own"
    [ ! -e "$R$folder/Com.TXT" ] || fail "quenrow-$lang wrote a port file into its program folder"

    # COM 1 in the user's folder is the simulator; the remembered port opens
    # at start, and Quit sends it the closing bytes.
    printf '"1,1,"\r\n' > "$R$own/Com.TXT"
    as_user quenrow-interface-simulator --dir "$own" --com 1 --log "$home/sim-$lang.log"
    "${ucmd[@]}" > "$R$work/sim-$lang.out" 2>&1 &
    simpid=$!
    pids+=("$simpid")
    wait_for 10 grep -q "COM1 -> /dev/pts/" "$R$work/sim-$lang.out" || fail "the simulator did not start"
    # Each starter file loads with no message (the command line refuses a
    # file the window would load with one) and reads every CV through COM 1.
    for f in new-decoder.TXT Neuer-Decoder.TXT BR50.TXT speed-curve.TXT Geschwindigkeitskennlinie.TXT; do
        as_user quenrow-cli read "$starters/$f" --port 1 --edition "$lang"
        "${ucmd[@]}" > "$R$work/cli-$lang.out" 2> "$R$work/cli-$lang.err" || fail "quenrow-cli read $f failed"
        [ ! -s "$R$work/cli-$lang.err" ] || fail "quenrow-cli read $f said: $(cat "$R$work/cli-$lang.err")"
        # The simulator reads CV n as n modulo 256: CV 29 holds 29.
        grep -q $'^29,29,0-255,' "$R$work/cli-$lang.out" || fail "quenrow-cli read $f did not fill CV 29"
    done
    seen=$(wc -l < "$R$home/sim-$lang.log")
    start "$lang"
    quit
    wait_for 5 bash -c "tail -n +$((seen + 1)) '$R$home/sim-$lang.log' | grep -qx '10 08 00 18'" \
        || fail "quenrow-$lang did not open COM 1 of $own (no closing bytes at the simulator)"
    holds "$R$own/Com.TXT" '"1,1,"' || fail "quenrow-$lang did not keep COM 1 in its port file"
    kill "$simpid"
    wait "$simpid" 2>/dev/null
    [ ! -e "$R$own/COM1" ] || fail "the simulator left its link behind"
    echo "ok: quenrow-$lang: window, help from $folder, port file and COM 1 in $own"
done
echo "PASS: installed in $R$prefix"
