#!/usr/bin/env bash
# Installs the .deb into a clean Debian 12 root made with debootstrap, as a
# user would (apt-get install ./quenrow_*.deb), then checks the installed
# program there as an unprivileged user (check-installed.sh). Needs root and
# Debian's package mirror; keeps nothing. Every step has a time limit.
# Usage: debian12.sh PACKAGE.deb
set -uo pipefail

deb=$(readlink -f "$1")
mirror=http://deb.debian.org/debian
here=$(dirname "$(readlink -f "$0")")

[ "$(id -u)" -eq 0 ] || { echo "FAIL: needs root (debootstrap, chroot, mount)"; exit 1; }
[ -f "$deb" ] || { echo "FAIL: no package $deb"; exit 1; }
command -v debootstrap >/dev/null || { echo "FAIL: debootstrap is not installed (scripts/install-deps.sh --package)"; exit 1; }

root=$(mktemp -d /var/tmp/quenrow-debian12.XXXXXX) || exit 1
chmod 755 "$root" # the root's "/": open to its users
log=$root.log
mounts=()
cleanup() {
    local ok=1
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount -R "${mounts[i]}" 2>/dev/null || umount -R -l "${mounts[i]}" || ok=0
    done
    # Never remove a tree that may still reach the host's /dev or /proc.
    if [ "$ok" -eq 1 ] && ! grep -q " $root/" /proc/mounts; then
        rm -rf --one-file-system "$root"
    else
        echo "WARNING: $root still has mounts; left in place"
    fi
    rm -f "$log"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -s "$log" ] && tail -30 "$log"; exit 1; }
step() { echo "== $1 ($(( SECONDS - start )) s)"; }
start=$SECONDS

step "debootstrap --variant=minbase bookworm from $mirror"
timeout 900 debootstrap --variant=minbase bookworm "$root" "$mirror" > "$log" 2>&1 \
    || fail "debootstrap failed"

mount -t proc proc "$root/proc" && mounts+=("$root/proc") || fail "cannot mount /proc"
mount -t sysfs sysfs "$root/sys" && mounts+=("$root/sys") || fail "cannot mount /sys"
mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" && mounts+=("$root/dev") \
    || fail "cannot mount /dev"
# The X display the check starts on the host, reached through its socket.
mkdir -p -m 1777 /tmp/.X11-unix "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" && mounts+=("$root/tmp/.X11-unix") \
    || fail "cannot mount /tmp/.X11-unix"
# No services start inside the root.
printf '#!/bin/sh\nexit 101\n' > "$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

step "apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root=(chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8)
timeout 300 "${in_root[@]}" apt-get update > "$log" 2>&1 || fail "apt-get update failed"
timeout 900 "${in_root[@]}" apt-get install -y "./tmp/$(basename "$deb")" > "$log" 2>&1 \
    || fail "apt-get install failed"
grep -E '^(Need to get|After this operation)' "$log"
"${in_root[@]}" dpkg-query -W -f='${Status}\n' quenrow | grep -qx 'install ok installed' || fail "quenrow is not installed"
rm -f "$root/tmp/$(basename "$deb")"

step "the installed program"
timeout 300 "$here/../install/check-installed.sh" /usr "$root" || fail "the installed program failed its check"

step "apt-get remove --purge quenrow"
timeout 300 "${in_root[@]}" apt-get remove --purge -y quenrow > "$log" 2>&1 || fail "removing the package failed"
left=$(find "$root/usr/lib/quenrow" "$root/usr/bin/quenrow-en" "$root/usr/share/applications/org.quenrow.Quenrow.en.desktop" \
       2>/dev/null)
[ -z "$left" ] || fail "left behind after removal: $left"
step "PASS"
