#!/usr/bin/env bash
# Installs the build into a fresh prefix (cmake --install) and checks the
# installed tree as a user meets it (check-installed.sh).
# Usage: install-tree.sh BUILD_DIR
set -uo pipefail
build=$1
prefix=$(mktemp -d) || exit 1
trap 'chmod -R u+w "$prefix"; rm -rf "$prefix"' EXIT
chmod 755 "$prefix"
cmake --install "$build" --prefix "$prefix" > "$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"
"$(dirname "$0")/check-installed.sh" "$prefix"
