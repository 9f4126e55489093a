#!/usr/bin/env bash
# Runs Debian's Ardour VST3 scanner on a built bundle, in a throw-away HOME, and checks
# what it saw: one "Audio Module Class" with the expected name, sub-category, version and
# module interface version, and a module that exports only its three entry points.
#
#   ardour-scan.sh <bundle.vst3> <name> <sub-category> <version> [preload]
#
# preload: the sanitizer runtimes (":"-separated) for a bundle built with them; the
# scanner then runs with them preloaded and any sanitizer report fails the check.
# Exit 77 (skipped) when Ardour's scanner is not installed.
set -uo pipefail

bundle="${1:?bundle}"
name="${2:?name}"
subcategory="${3:?sub-category}"
version="${4:?version}"
preload="${5:-}"

source "$(dirname "${BASH_SOURCE[0]}")/scanner-run.sh"
find_vst3_scanner

stem="$(basename "$bundle" .vst3)"
so="$bundle/Contents/x86_64-linux/$stem.so"
[[ -f "$so" ]] || fail "no shared object at $so"

# Only the module's entry points leave it.
exports="$(nm -D --defined-only "$so" | awk '$2 ~ /^[TtWwDdBbVvGgRri]$/ {print $3}' | sort | tr '\n' ' ')"
[[ "$exports" == "GetPluginFactory ModuleEntry ModuleExit " ]] || fail "exports are: $exports"

run_vst3_scanner "$bundle" "$preload"
if ((hung)); then
  echo "NOTE: the scanner hung at exit in libp11-kit's destructor (see scanner-run.sh) and was stopped"
elif [[ $status -ne 0 ]]; then
  fail "scanner exit status $status"
fi

grep -qF "Class count: 1" <<<"$output" || fail "not one class"
grep -qF "Class: 0 '$name' 'Audio Module Class'" <<<"$output" || fail "no Audio Module Class named $name"

cache="$(find "$HOME" -name '*.v3i' -type f 2>/dev/null | head -n 1)"
[[ -n "$cache" ]] || fail "the scanner wrote no cache file"
echo "--- $cache"
cat "$cache"
echo

python3 - "$cache" "$name" "$subcategory" "$version" <<'PY' || fail "cache does not describe the plug-in"
import sys
import xml.etree.ElementTree as ET

path, name, subcategory, version = sys.argv[1:5]
root = ET.parse(path).getroot()
classes = [e for e in root.iter() if e.get("name") is not None and e.get("uid") is not None]
if len(classes) != 1:
    sys.exit(f"expected one class, found {len(classes)}")
info = classes[0].attrib
expected = {"name": name, "category": subcategory, "version": version, "sdk-version": "VST 3.7.9"}
for key, value in expected.items():
    if info.get(key) != value:
        sys.exit(f"{key}: {info.get(key)!r}, expected {value!r}")
print("scanner saw:", ", ".join(f"{k}={info[k]!r}" for k in sorted(info)))
PY
echo "PASS"
