#!/usr/bin/env bash
# Fresh machine: install dependencies, build everything in Release.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$ROOT/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$ROOT/build/release" -j "$JOBS"
