#!/usr/bin/env bash
# Runs the benchmarks of the native tree, each beside its floor, and prints
# the table of ratios and the goals. Each runs five times; the fastest counts.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${PATHTEST_BUILD:-$root/build/native}
bench=$build/bench/pathtest_bench
[ -x "$bench" ] || { echo "bench: $bench is missing; build the native tree first" >&2; exit 1; }
echo "bench: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
exec "$bench" --benchmark_repetitions="${BENCH_REPETITIONS:-5}" --benchmark_report_aggregates_only=false "$@"
