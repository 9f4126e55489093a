#!/usr/bin/env bash
# Fresh machine: install dependencies, build everything in Release, install the VST3
# bundle into ~/.vst3 and show what a real host (Ardour's VST3 scanner) sees of it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$ROOT/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$ROOT/build/release" -j "$JOBS"

bundle="$ROOT/build/release/vst3/StrumfoldVST3.vst3"
target="$HOME/.vst3"
mkdir -p "$target"
# An older copy goes first, so that no file of it outlives the new build. The build's
# file times are kept: hosts take a cache written in the module's own second for stale.
rm -rf "$target/StrumfoldVST3.vst3"
cp -a "$bundle" "$target/"
echo "Installed $target/StrumfoldVST3.vst3"

scanner="$(ls /usr/lib/ardour*/ardour-vst3-scanner 2>/dev/null | sort -V | tail -n 1 || true)"
if [[ -z "$scanner" ]]; then
  echo "Ardour's VST3 scanner is not installed; skipping the host check." >&2
  exit 1
fi
# -f: scan again even when Ardour's cache holds an older scan of the bundle.
LD_LIBRARY_PATH="$(dirname "$scanner")" "$scanner" -f -v "$target/StrumfoldVST3.vst3"
