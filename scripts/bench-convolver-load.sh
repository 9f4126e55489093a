#!/usr/bin/env bash
# The convolver's audio-thread load against zita-convolver, first on one core, then on two.
# Every thread of the benchmark inherits the taskset mask (the benchmark checks each one).
# Usage: scripts/bench-convolver-load.sh <DSPFiltersBench binary> <one core> <two cores> [filter] [extra flags]
#   e.g. scripts/bench-convolver-load.sh build/release/Bench/DSPFiltersBench 4 4,5
# The default filter runs the paired entries, which print both sides and the ratios; pass
# '^BM_ConvolverLoad_' for the single-sided entries too.
set -euo pipefail
binary="$1"
one="$2"
two="$3"
filter="${4:-^BM_ConvolverLoad_OursOverZita}"
shift $(( $# < 4 ? $# : 4 ))
for cores in "$one" "$two"; do
    echo "== cores $cores"
    taskset -c "$cores" "$binary" --benchmark_filter="$filter" --benchmark_repetitions=10 \
        --benchmark_report_aggregates_only=true "$@"
done
