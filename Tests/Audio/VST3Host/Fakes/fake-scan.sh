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

source "$(dirname "${BASH_SOURCE[0]}")/../../../CorvelExt/VST3Plugin/Bundle/scanner-run.sh"
find_vst3_scanner

[[ -d "$bundle" ]] || fail "no bundle at $bundle"

run_vst3_scanner "$bundle" "$preload"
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
