#!/usr/bin/env bash
# The portable tarball: unpacked anywhere, its launchers, program folders and
# menu files work as installed ones do (check-installed.sh).
# Usage: tarball.sh PACKAGE.tar.gz
set -uo pipefail
tgz=$(readlink -f "$1")
[ -f "$tgz" ] || { echo "FAIL: no tarball $tgz"; exit 1; }
dir=$(mktemp -d) || exit 1
trap 'chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
chmod 755 "$dir"
tar -xzf "$tgz" -C "$dir" || { echo "FAIL: cannot unpack $tgz"; exit 1; }
top=$dir/$(basename "$tgz" .tar.gz)
[ -d "$top" ] || { echo "FAIL: $tgz does not unpack into $(basename "$top")/"; exit 1; }
"$(dirname "$0")/../install/check-installed.sh" "$top"
