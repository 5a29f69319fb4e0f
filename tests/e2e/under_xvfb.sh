#!/usr/bin/env bash
# Runs a test program on a virtual X display (Xvfb, the xcb platform) instead
# of offscreen, for checks of what the real window system draws.
# Usage: under_xvfb.sh TEST_PROGRAM [test functions...]
set -uo pipefail

program=$1
shift
source "$(dirname "$0")/common.sh"
start_xvfb
"$exe" "$@"
