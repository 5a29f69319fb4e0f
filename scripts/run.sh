#!/usr/bin/env bash
# Installs what is missing, builds what is needed and starts one edition.
# Usage: scripts/run.sh [--demo] [--german]
#   --demo    without an interface: the simulator as COM 1, a decoder with a
#             few values, for a temporary copy of the program folder
#             (scripts/demo.sh); stopped and removed on exit
#   --german  the German edition (default: English)
set -euo pipefail
cd "$(dirname "$0")/.."
demo=0 edition=Quenrow-V1.5_USA
for arg in "$@"; do
    case $arg in
        --demo) demo=1 ;;
        --german) edition=Quenrow-V1.5 ;;
        *) echo "usage: scripts/run.sh [--demo] [--german]" >&2; exit 2 ;;
    esac
done
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target "$edition" quenrow-sim
if [ "$demo" -eq 1 ]; then
    exec scripts/demo.sh "build/$edition/$edition" build/tools/quenrow-sim
fi
exec "build/$edition/$edition"
