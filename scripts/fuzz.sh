#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer)
# in build/fuzz and runs each for a time budget:
#
#   scripts/fuzz.sh [seconds per target, default 600] [Name ...]
#
# Names are the targets' Tests/Fuzz/<Name>Fuzz.cpp (all of them by default). The
# targets run in parallel, at most one per core. A crash, a leak, a timeout or an
# allocation above the limit lands in Tests/Fuzz/Findings/<Name>/ (commit it once the
# fault is mended: ctest replays every finding); inputs that add coverage go to
# build/fuzz/corpus/<Name>/, never into the committed seeds.
# Environment: FUZZ_JOBS (parallel targets), FUZZ_MALLOC_LIMIT_MB (default 64),
# FUZZ_RSS_LIMIT_MB (default 2048), FUZZ_TIMEOUT (seconds per input, default 25),
# FUZZ_KEEP_GOING=1 (go on after a finding, for the whole budget: every finding is kept).
# Tests/Fuzz/<Name>.options, when present, holds further libFuzzer flags for that target,
# one a line ('#' starts a comment), which override the ones above: a picture target
# allows one allocation of the largest picture a file may declare.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

BUDGET="${1:-600}"
if [ "$#" -gt 0 ]; then shift; fi
if ! [[ "$BUDGET" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 [seconds per target] [Name ...]" >&2
  exit 2
fi

FUZZ_DIR="$ROOT/Tests/Fuzz"
BUILD="$ROOT/build/fuzz"
if [ "$#" -gt 0 ]; then
  NAMES=("$@")
else
  NAMES=()
  for source in "$FUZZ_DIR"/*Fuzz.cpp; do
    name="$(basename "$source" .cpp)"
    NAMES+=("${name%Fuzz}")
  done
fi
for name in "${NAMES[@]}"; do
  if [ ! -f "$FUZZ_DIR/${name}Fuzz.cpp" ]; then
    echo "fuzz: no target $name (Tests/Fuzz/${name}Fuzz.cpp)" >&2
    exit 2
  fi
done

bash "$ROOT/scripts/install-deps.sh" --fuzz

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCORVEL_FUZZ=ON -DCORVEL_BUILD_TESTS=OFF -DCORVEL_BUILD_BENCH=OFF >/dev/null
TARGETS=()
for name in "${NAMES[@]}"; do TARGETS+=("${name}Fuzz"); done
cmake --build "$BUILD" -j "$JOBS" --target "${TARGETS[@]}"

PARALLEL="${FUZZ_JOBS:-$JOBS}"
MALLOC_LIMIT="${FUZZ_MALLOC_LIMIT_MB:-64}"
RSS_LIMIT="${FUZZ_RSS_LIMIT_MB:-2048}"
TIMEOUT="${FUZZ_TIMEOUT:-25}"
LOGS="$BUILD/logs"
mkdir -p "$LOGS"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_target() {
  local name="$1"
  local findings="$FUZZ_DIR/Findings/$name"
  local scratch="$BUILD/corpus/$name"
  local options=()
  mkdir -p "$findings" "$scratch"
  if [ -f "$FUZZ_DIR/$name.dict" ]; then options+=("-dict=$FUZZ_DIR/$name.dict"); fi
  if [ -f "$FUZZ_DIR/$name.options" ]; then
    local flag
    while read -r flag; do
      flag="${flag%%#*}"
      if [ -n "${flag// /}" ]; then options+=("${flag// /}"); fi
    done <"$FUZZ_DIR/$name.options"
  fi
  if [ "${FUZZ_KEEP_GOING:-0}" = "1" ]; then
    options+=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
  fi
  # New coverage goes to the first folder (scratch); the committed seeds are only read.
  "$BUILD/Tests/Fuzz/${name}Fuzz" -max_total_time="$BUDGET" -timeout="$TIMEOUT" \
    -malloc_limit_mb="$MALLOC_LIMIT" -rss_limit_mb="$RSS_LIMIT" -print_final_stats=1 \
    -artifact_prefix="$findings/" "${options[@]}" "$scratch" "$FUZZ_DIR/Corpus/$name" \
    >"$LOGS/$name.log" 2>&1
  echo $? >"$LOGS/$name.rc"
}

echo "fuzz: ${#NAMES[@]} targets, ${BUDGET}s each, up to $PARALLEL at once; logs in $LOGS"
for name in "${NAMES[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$PARALLEL" ]; do wait -n || true; done
  rm -f "$LOGS/$name.rc"
  touch "$LOGS/$name.start"
  (set +e; run_target "$name") &
done
wait

failed=0
for name in "${NAMES[@]}"; do
  found="$(find "$FUZZ_DIR/Findings/$name" -newer "$LOGS/$name.start" -type f 2>/dev/null | wc -l)"
  if [ "$(cat "$LOGS/$name.rc" 2>/dev/null)" = "0" ] && [ "$found" = "0" ]; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$LOGS/$name.log" | grep -o '[0-9]*$' || true)"
    # Forked runs (FUZZ_KEEP_GOING) print no final statistics: take the last progress line.
    [ -n "$runs" ] || runs="$(grep -a -o '^#[0-9]*' "$LOGS/$name.log" | tail -n 1 | tr -d '#' || true)"
    echo "fuzz: $name: no finding (${runs:-?} runs)"
  else
    failed=1
    echo "fuzz: $name: $found FINDINGS in Tests/Fuzz/Findings/$name (see $LOGS/$name.log)"
    # What went wrong, once per kind (a run that goes on repeats its findings).
    grep -a -E 'ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error|fuzz check failed|out-of-memory \(|ERROR: libFuzzer: timeout' \
      "$LOGS/$name.log" | sed 's/^==[0-9]*==//' | sort | uniq -c | sed 's/^/  /' || true
  fi
done
rmdir "$FUZZ_DIR"/Findings/* 2>/dev/null || true
exit "$failed"
