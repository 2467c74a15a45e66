#!/usr/bin/env bash
# Runs every fuzzer of the native tree (or those named in FUZZ_TARGETS) in
# turn for FUZZ_SECONDS (default 300) on FUZZ_JOBS cores (default: all), each
# over its corpus and regression inputs with its own flags (fuzz/<target>.flags,
# one a line: the longest input, a dictionary; -max_len=4096 without one),
# and says how many inputs each ran.
# Inputs that reach new code are merged into fuzz/corpus/<target>; an input
# that breaks a target is written to fuzz/regressions/<target>/, where make
# test runs it from then on. Ctrl-C stops the run in hand and skips the rest,
# leaving the corpus as it was.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${PATHTEST_BUILD:-$root/build/native}
seconds=${FUZZ_SECONDS:-300}
jobs=${FUZZ_JOBS:-$(nproc)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Ctrl-C reaches the fuzzer and its workers too; they end with a status of
# their own, which is no failure of the target.
interrupted=0
trap 'interrupted=1' INT

targets=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  for fuzzer in "$build"/fuzz/*_fuzzer; do
    [ -x "$fuzzer" ] && targets+=("$(basename "$fuzzer" _fuzzer)")
  done
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no fuzzers in $build/fuzz; build first" >&2; exit 1; }

failed=0
summary=()
for t in "${targets[@]}"; do
  fuzzer=$build/fuzz/${t}_fuzzer
  corpus=$root/fuzz/corpus/$t
  mkdir -p "$scratch/$t" "$corpus" "$root/fuzz/regressions/$t"
  flags=(-max_len=4096)
  [ -f "$root/fuzz/$t.flags" ] && mapfile -t flags <"$root/fuzz/$t.flags"
  echo "fuzz: $t on $jobs cores for $seconds s"
  # Each of the forked workers fuzzes from the whole corpus; the new inputs
  # they keep gather in the first directory, the scratch one.
  status=0
  (cd "$root/fuzz" && "$fuzzer" -fork="$jobs" -max_total_time="$seconds" "${flags[@]}" -timeout=20 \
    -artifact_prefix="$root/fuzz/regressions/$t/" \
    "$scratch/$t" "$corpus" "$root/fuzz/regressions/$t") >"$scratch/$t.log" 2>&1 || status=$?
  # The parent's status lines begin with the inputs run so far by all workers.
  runs=$(grep -o '^#[0-9]*' "$scratch/$t.log" | tail -1 | tr -d '#')
  if [ $interrupted -eq 1 ] || grep -q 'libFuzzer: run interrupted' "$scratch/$t.log"; then
    interrupted=1
    summary+=("$t: stopped by hand after ${runs:-?} inputs, nothing found by then")
    break
  elif [ $status -eq 0 ]; then
    before=$(ls "$corpus" | wc -l)
    # Only inputs that reach code the corpus does not, not every new count of
    # a branch taken, so that the corpus stays small.
    (cd "$root/fuzz" && "$fuzzer" -merge=1 -use_counters=0 "${flags[@]}" "$corpus" "$scratch/$t") >/dev/null 2>&1
    added=$(($(ls "$corpus" | wc -l) - before))
    summary+=("$t: ${runs:-?} inputs in $seconds s on $jobs cores, nothing found; $added new corpus inputs")
  else
    failed=1
    summary+=("$t: FAILED after ${runs:-?} inputs; the input is kept in fuzz/regressions/$t/")
    echo "fuzz: $t FAILED; its report:" >&2
    grep -v -E '^#[0-9]+|^INFO:|NEW_FUNC' "$scratch/$t.log" | tail -40 >&2
  fi
done

for line in "${summary[@]}"; do echo "fuzz: $line"; done
[ $interrupted -eq 0 ] || exit 130
exit $failed
