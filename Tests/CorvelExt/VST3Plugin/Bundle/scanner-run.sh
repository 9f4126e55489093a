# Sourced by the scanner checks: runs Debian's Ardour VST3 scanner on one bundle in a
# throw-away HOME and leaves its output in $output, its exit status in $status and 1 in
# $hung when it had to be stopped after saving its cache. Any sanitizer report fails.
#
#   find_vst3_scanner            sets $scanner and $libdir, or exits 77 (skipped)
#   run_vst3_scanner <bundle> <preload>

fail() {
  echo "FAIL: $*"
  exit 1
}

find_vst3_scanner() {
  scanner="$(ls /usr/lib/ardour*/ardour-vst3-scanner 2>/dev/null | sort -V | tail -n 1)"
  if [[ -z "$scanner" ]]; then
    echo "SKIP: ardour-vst3-scanner is not installed"
    exit 77
  fi
  libdir="$(dirname "$scanner")"
}

run_vst3_scanner() {
  local bundle="$1" preload="$2"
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
}
