#!/usr/bin/env bash
# Runs every fuzzer of the native tree for FUZZ_SECONDS (default 300), all at
# once, each over its corpus and regression inputs. Inputs that reach new
# code are merged into fuzz/corpus/<target>; an input that breaks a target is
# written to fuzz/regressions/<target>/, where make test runs it from then on.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${PATHTEST_BUILD:-$root/build/native}
seconds=${FUZZ_SECONDS:-300}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

targets=()
for fuzzer in "$build"/fuzz/*_fuzzer; do
  [ -x "$fuzzer" ] && targets+=("$(basename "$fuzzer" _fuzzer)")
done
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no fuzzers in $build/fuzz; build first" >&2; exit 1; }

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t" "$root/fuzz/corpus/$t" "$root/fuzz/regressions/$t"
  echo "fuzz: $t for $seconds s"
  "$build/fuzz/${t}_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=20 \
    -artifact_prefix="$root/fuzz/regressions/$t/" -print_final_stats=1 \
    "$scratch/$t" "$root/fuzz/corpus/$t" "$root/fuzz/regressions/$t" \
    >"$scratch/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    "$build/fuzz/${t}_fuzzer" -merge=1 -max_len=4096 "$root/fuzz/corpus/$t" "$scratch/$t" >/dev/null 2>&1
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$scratch/$t.log" | grep -o '[0-9]*$' || true)
    echo "fuzz: $t found nothing in ${runs:-?} runs; corpus now $(ls "$root/fuzz/corpus/$t" | wc -l) inputs"
  else
    failed=1
    echo "fuzz: $t FAILED; the input is kept in fuzz/regressions/$t/. Its report:" >&2
    grep -v -E '^#[0-9]+' "$scratch/$t.log" | tail -40 >&2
  fi
done
exit $failed
