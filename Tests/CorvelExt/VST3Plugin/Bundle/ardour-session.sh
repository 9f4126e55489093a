#!/usr/bin/env bash
# Headless Ardour with the plug-in: a throw-away HOME whose ~/.vst3 holds the built
# bundle, Ardour's own scanner to index it, then ardour7-lua with the dummy backend runs
# ardour-session.lua (session, track, plug-in, audio, save, reopen).
#
#   ardour-session.sh <bundle.vst3> <session.lua> [preload]
#
# preload: the sanitizer runtimes (":"-separated) for a bundle built with them; the
# session is then not run (Ardour itself under a preloaded runtime is not what this
# checks) and the scan alone is left to ardour-scan.sh. Exit 77 (skipped) without Ardour.
set -uo pipefail

bundle="${1:?bundle}"
script="${2:?lua script}"
preload="${3:-}"

lua="$(command -v ardour7-lua || command -v ardour8-lua || true)"
scanner="$(ls /usr/lib/ardour*/ardour-vst3-scanner 2>/dev/null | sort -V | tail -n 1)"
if [[ -z "$lua" || -z "$scanner" ]]; then
  echo "SKIP: Ardour (ardour7-lua, ardour-vst3-scanner) is not installed"
  exit 77
fi
if [[ -n "$preload" ]]; then
  echo "SKIP: the session runs against the plain build of the bundle"
  exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME/.vst3" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
# Keeping the build's times: Ardour takes a cache written within the second of the
# module's own time for stale and scans again, which its session tools do not do.
cp -a "$bundle" "$HOME/.vst3/"
installed="$HOME/.vst3/$(basename "$bundle")"

# A bundle linked a moment ago would give a cache written within that same second: wait
# until the module is two seconds old, whatever machine and build order brought it here.
module="$(find "$installed" -name '*.so' -print -quit)"
if [[ -n "$module" ]]; then
  age=$(( $(date +%s) - $(stat -c %Y "$module") ))
  (( age < 2 )) && sleep $(( 2 - age ))
fi

# Ardour's session tools only discover new plug-ins; its scanner fills the cache they read.
LD_LIBRARY_PATH="$(dirname "$scanner")" timeout -s KILL 60 "$scanner" -q "$installed" ||
  { echo "FAIL: the scanner refused the bundle"; exit 1; }

name="$(python3 - "$XDG_CACHE_HOME" <<'PY'
import glob, sys
import xml.etree.ElementTree as ET
for path in glob.glob(sys.argv[1] + "/ardour*/vst/*.v3i"):
    for info in ET.parse(path).getroot().iter("VST3Info"):
        print(info.get("name"))
PY
)"
[[ -n "$name" ]] || { echo "FAIL: no class in Ardour's cache"; exit 1; }

for phase in create reopen; do
  CORVEL_SESSION_DIR="$work/session" CORVEL_PLUGIN_NAME="$name" CORVEL_SESSION_PHASE="$phase" \
    timeout -s KILL 240 "$lua" "$script" >"$work/$phase.log" 2>&1
  status=$?
  grep -vE "^(\[WARNING\]|lua/audioengine|Butler drops)" "$work/$phase.log"
  grep -q "^PASS$" "$work/$phase.log" || { echo "FAIL: $phase phase, status $status"; exit 1; }
done
