#!/usr/bin/env bash
# Installs what is missing, builds and starts one edition.
# Usage: scripts/run.sh [--german]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
if [ "${1:-}" = "--german" ]; then
    exec build/Quenrow-V1.5/Quenrow-V1.5
fi
exec build/Quenrow-V1.5_USA/Quenrow-V1.5_USA
