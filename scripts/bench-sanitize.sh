#!/usr/bin/env bash
# Repeats one benchmark program (built with a sanitizer) in random order with short
# minimum times until it fails or the number of runs is reached. Keeps the log of a
# failing run. Usage:
#   scripts/bench-sanitize.sh <program> <runs> <log-dir> [benchmark arguments...]
# Example:
#   taskset -c 5-7 scripts/bench-sanitize.sh build/asan/Bench/DSPFiltersBench 1000 /tmp/bs
set -u
if [ $# -lt 3 ]; then
    echo "usage: $0 <program> <runs> <log-dir> [benchmark arguments...]" >&2
    exit 2
fi
program=$1
runs=$2
logdir=$3
shift 3
mkdir -p "$logdir"
name=$(basename "$program")
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
passed=0
for ((i = 1; i <= runs; ++i)); do
    log="$logdir/$name-run$i.log"
    "$program" --benchmark_enable_random_interleaving=true --benchmark_min_time=0.01 \
        --benchmark_repetitions=2 "$@" >"$log" 2>&1
    rc=$?
    # A sanitizer may report and still exit 0 when halting is off; count its report too.
    if [ $rc -ne 0 ] || grep -q "Sanitizer\|runtime error:" "$log"; then
        echo "$name: run $i failed (exit $rc); log kept in $log"
        echo "$name: $passed clean runs before the failure"
        exit 1
    fi
    rm -f "$log"
    passed=$((passed + 1))
done
echo "$name: $passed of $runs runs clean"
