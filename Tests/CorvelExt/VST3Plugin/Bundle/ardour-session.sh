#!/usr/bin/env bash
# Headless Ardour with the plug-in: a throw-away HOME whose ~/.vst3 holds the built
# bundle, Ardour's own scanner to index it, then ardour7-lua with the dummy backend runs
# ardour-session.lua (session, track, plug-in, audio, save, reopen).
#
#   ardour-session.sh <bundle.vst3> <session.lua>
#
# For the plain build of the bundle: a sanitizer build is only scanned (ardour-scan.sh).
# Exit 77 (skipped) without Ardour.
set -uo pipefail

bundle="${1:?bundle}"
script="${2:?lua script}"

lua="$(command -v ardour7-lua || command -v ardour8-lua || true)"
scanner="$(ls /usr/lib/ardour*/ardour-vst3-scanner 2>/dev/null | sort -V | tail -n 1)"
if [[ -z "$lua" || -z "$scanner" ]]; then
  echo "SKIP: Ardour (ardour7-lua, ardour-vst3-scanner) is not installed"
  exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/ardour-home.sh"
ardour_home_with_bundle "$work" "$bundle" "$scanner"

for phase in create reopen; do
  CORVEL_SESSION_DIR="$work/session" CORVEL_PLUGIN_NAME="$name" CORVEL_SESSION_PHASE="$phase" \
    timeout -s KILL 240 "$lua" "$script" >"$work/$phase.log" 2>&1
  status=$?
  grep -vE "^(\[WARNING\]|lua/audioengine|Butler drops)" "$work/$phase.log"
  grep -q "^PASS$" "$work/$phase.log" || { echo "FAIL: $phase phase, status $status"; exit 1; }
done
