#!/usr/bin/env bash
# Runs the benchmarks of the native tree, each beside its floor, and prints
# the table of ratios and the goals. Each runs five times; the fastest counts.
# Then the pictures of the preview and the studio beside their floor, the
# split that follows the bend beside the uniform one, the
# hostile SVG files, the studio's memory under ten minutes of random clients
# (SOAK_SECONDS), the distortion in the i386 tree timed the same way, and the
# WebAssembly build beside the native library.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${PATHTEST_BUILD:-$root/build/native}
bench=$build/bench/pathtest_bench
[ -x "$bench" ] || { echo "bench: $bench is missing; build the native tree first" >&2; exit 1; }
echo "bench: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
# The repetitions of all benchmarks run in a random order, so that a slow
# spell on a shared machine falls on a system row and its floors alike.
"$bench" --benchmark_repetitions="${BENCH_REPETITIONS:-5}" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=false "$@"
# The preview's and the studio's pictures, stage by stage, beside cairo
# drawing the same pictures directly.
pictures=$build/bench/pathtest_pictures
if [ -x "$pictures" ]; then
  "$pictures" "${PICTURES_REPETITIONS:-15}"
else
  echo "bench: $pictures is missing; build the native tree first" >&2
fi
# The split that follows the bend beside a uniform split as close.
subdivision=$build/bench/pathtest_subdivision
if [ -x "$subdivision" ]; then
  "$subdivision" "$root"
else
  echo "bench: $subdivision is missing; build the native tree first" >&2
fi
# Hostile SVG files, and the worst the reader's limits let through, in the
# preview and through the studio: refused or drawn within 5 s and 500 MB.
if [ -x "$build/pathtest-preview" ] && [ -x "$build/pathtest-studio" ]; then
  /usr/bin/python3 "$root/bench/hostile_files.py" --preview "$build/pathtest-preview" --studio "$build/pathtest-studio"
else
  echo "bench: the preview or the studio is missing; build the native tree for the hostile files" >&2
fi
# The studio's resident memory under 32 random clients and once they stop;
# a request unanswered or a studio that died fails the bench, after the rest.
echo
soak=0
/usr/bin/python3 "$root/bench/studio_soak.py" --studio "$build/pathtest-studio" --seconds "${SOAK_SECONDS:-600}" ||
  soak=$?
# The same distortion runs in the deliverable's i386 code, where Google
# Benchmark is not to be had.
timing=${PATHTEST_BUILD_I386:-$root/build/i386}/bench/pathtest_timing
if [ -x "$timing" ]; then
  echo
  "$timing"
else
  echo "bench: $timing is missing; build the i386 tree for the i386 figures" >&2
fi
# The WebAssembly build in node and headless Chromium beside the native
# library, and the static studio's first picture and redraw.
if [ -d "$root/out/web" ] && [ -f "$root/build/wasm/pathtest.wasm" ]; then
  echo
  /usr/bin/python3 "$root/bench/web_bench.py" --site "$root/out/web" --module "$root/build/wasm/pathtest.wasm" \
    --native "$build/pathtest_trace"
else
  echo "bench: $root/out/web is missing; make web builds it for the WebAssembly figures" >&2
fi
exit $soak
