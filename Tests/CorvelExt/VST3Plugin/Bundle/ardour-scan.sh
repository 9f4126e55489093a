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

scanner="$(ls /usr/lib/ardour*/ardour-vst3-scanner 2>/dev/null | sort -V | tail -n 1)"
if [[ -z "$scanner" ]]; then
  echo "SKIP: ardour-vst3-scanner is not installed"
  exit 77
fi
libdir="$(dirname "$scanner")"

fail() {
  echo "FAIL: $*"
  exit 1
}

stem="$(basename "$bundle" .vst3)"
so="$bundle/Contents/x86_64-linux/$stem.so"
[[ -f "$so" ]] || fail "no shared object at $so"

# Only the module's entry points leave it.
exports="$(nm -D --defined-only "$so" | awk '$2 ~ /^[TtWwDdBbVvGgRri]$/ {print $3}' | sort | tr '\n' ' ')"
[[ "$exports" == "GetPluginFactory ModuleEntry ModuleExit " ]] || fail "exports are: $exports"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"

env=(LD_LIBRARY_PATH="$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}")
if [[ -n "$preload" ]]; then
  # The scanner's own allocations are not ours to judge: it exits without freeing what
  # it loaded, so leak checking stays off; every other report still fails the run.
  env+=(LD_PRELOAD="$preload"
    ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:exitcode=99"
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
fi

# Only the scanner gets the environment above: the tools around it stay outside it.
log="$work/scanner.log"
env "${env[@]}" "$scanner" -f -v "$bundle" >"$log" 2>&1 &
pid=$!
hung=0
for ((tick = 0; tick < 600; ++tick)); do
  kill -0 "$pid" 2>/dev/null || break
  # With the sanitizer runtime preloaded, libp11-kit's exit handler (pulled in through
  # xerces-c -> libcurl-gnutls) can wait forever on glibc's locale lock, whose reader
  # count the preloaded runtime has already unbalanced before any module is loaded
  # (seen in a debugger; date(1) hangs the same way with libasan and libp11-kit
  # preloaded). A scanner still alive 10 s after it saved its cache is stopped here;
  # its output is judged all the same.
  if [[ -n "$preload" ]] && grep -q "Saved VST3 plugin cache" "$log"; then
    saved_at="${saved_at:-$tick}"
    if ((tick - saved_at >= 100)); then
      kill -KILL "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      hung=1
      break
    fi
  fi
  sleep 0.1
done
if ((!hung)) && kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  cat "$log"
  fail "the scanner did not finish within 60 s"
fi
status=0
((hung)) || { wait "$pid"; status=$?; }
output="$(cat "$log")"
echo "$output"
if grep -qE "ERROR: AddressSanitizer|runtime error:|LeakSanitizer|SUMMARY: (Address|UndefinedBehavior)Sanitizer" <<<"$output"; then
  fail "sanitizer report"
fi
if ((hung)); then
  echo "NOTE: the scanner hung at exit in libp11-kit's destructor (see the comment above) and was stopped"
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
