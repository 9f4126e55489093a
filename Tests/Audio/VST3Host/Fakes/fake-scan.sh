#!/usr/bin/env bash
# Runs Debian's Ardour VST3 scanner on a fake module that ardour-scan.sh cannot describe
# (several classes, no IPluginFactory2, an entry that refuses), in a throw-away HOME.
#
#   fake-scan.sh <bundle.vst3> lists <class name> [preload]
#       the scanner exits 0, lists the audio class by name and writes a cache file
#   fake-scan.sh <bundle.vst3> refused <class name> [preload]
#       the scanner ends without a crash or a sanitizer report and lists no class
#
# Exit 77 (skipped) when Ardour's scanner is not installed.
set -uo pipefail

bundle="${1:?bundle}"
mode="${2:?mode}"
name="${3:?class name}"
preload="${4:-}"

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

[[ -d "$bundle" ]] || fail "no bundle at $bundle"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"

env=(LD_LIBRARY_PATH="$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}")
if [[ -n "$preload" ]]; then
  # The scanner's own leaks are not ours to judge (see ardour-scan.sh).
  env+=(LD_PRELOAD="$preload"
    ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:exitcode=99"
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
fi

log="$work/scanner.log"
env "${env[@]}" "$scanner" -f -v "$bundle" >"$log" 2>&1 &
pid=$!
hung=0
for ((tick = 0; tick < 600; ++tick)); do
  kill -0 "$pid" 2>/dev/null || break
  # With the sanitizer runtimes preloaded the scanner can hang in an exit handler after
  # it saved its cache (see ardour-scan.sh); it is stopped 10 s later and judged as is.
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
((hung)) && echo "NOTE: the scanner hung at exit after saving its cache and was stopped"
((status < 128)) || fail "the scanner died (status $status)"

case "$mode" in
  lists)
    ((status == 0)) || fail "scanner exit status $status"
    grep -qF "'$name' 'Audio Module Class'" <<<"$output" || fail "no Audio Module Class named $name"
    cache="$(find "$HOME" -name '*.v3i' -type f 2>/dev/null | head -n 1)"
    [[ -n "$cache" ]] || fail "the scanner wrote no cache file"
    grep -qF "$name" "$cache" || fail "the cache does not name $name"
    ;;
  refused)
    if grep -qF "'$name'" <<<"$output"; then
      fail "the scanner listed the class of a module whose entry refused"
    fi
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "PASS"
