#!/usr/bin/env bash
# Runs every unit and end-to-end test program under valgrind's memcheck; any
# memory error or definite or indirect leak fails.
#
# The i386 tree is checked: valgrind runs its programs with the symbols of the
# 32-bit dynamic loader (Debian's libc6-dbg:i386, which `make memcheck`
# installs with the i386 architecture). Where they cannot be had valgrind
# stops at start-up, and the x86-64 tree, built from the same sources, is
# checked instead.
#
# This valgrind cannot read the DWARF 5 that clang writes by default, so the
# programs are built again, with DWARF 4, in build/memcheck-<tree> (the
# presets memcheck and memcheck-native). Leaks that the font and drawing
# libraries of the preview host keep for the life of the process are not the
# system's and are suppressed. Death tests re-run the program for each death,
# outside valgrind, so only the surviving runs are checked. Valgrind runs a
# program's threads one at a time, so the threads overlap no more than they
# would one after another: the concurrency tests make a few runs per thread
# here (PATHTEST_THREAD_RUNS) instead of the hundreds of `make test`.
set -euo pipefail
export PATHTEST_THREAD_RUNS=${PATHTEST_THREAD_RUNS:-10}

root=$(cd "$(dirname "$0")/.." && pwd)
command -v valgrind >/dev/null || { echo "memcheck: valgrind is missing (PATHTEST_WANT_VALGRIND=1 scripts/setup.sh)" >&2; exit 1; }

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

memcheck() {
  valgrind --tool=memcheck --error-exitcode=1 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect \
    --trace-children=no --soname-synonyms=somalloc=nouserintercepts "$@"
}

# The ThreadSanitizer builds of the native tree are left out: their runtime
# maps shadow memory that valgrind cannot run beside.
programs() {
  for t in "$1"/tests/*/*_test; do
    case $t in *_tsan_test) continue ;; esac
    [ -x "$t" ] && echo "$t"
  done
}

# Whether valgrind starts a program of the tree at all.
runs_under_valgrind() {
  local first
  first=$(programs "$1" | head -1)
  [ -n "$first" ] || return 1
  objcopy --strip-debug "$first" "$logs/probe"
  memcheck -q --log-file="$logs/probe.log" "$logs/probe" --gtest_list_tests >/dev/null 2>&1
}

if [ -n "${PATHTEST_TREE:-}" ]; then
  tree=$PATHTEST_TREE
elif runs_under_valgrind "$root/build/i386"; then
  tree=i386
else
  echo "memcheck: valgrind cannot start the i386 programs here (no 32-bit loader symbols); checking the x86-64 tree" >&2
  tree=native
fi

preset=$([ "$tree" = i386 ] && echo memcheck || echo memcheck-native)
build=$root/build/memcheck-$tree
(cd "$root" && cmake --preset "$preset" >/dev/null)
mapfile -t targets < <(cmake --build "$build" --target help | grep -o '[a-z_]*_test$' | grep -v '_tsan_test$')
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]}" pathtest >/dev/null
# Programs that ctest runs on fixtures (an installed tree, hosts built against
# it) find them made by the tests that set those fixtures up.
setups=$(ctest --test-dir "$build" --show-only=json-v1 | /usr/bin/python3 -c '
import json, sys
print("|".join(t["name"] for t in json.load(sys.stdin)["tests"]
               if any(p["name"] == "FIXTURES_SETUP" for p in t.get("properties", []))))')
if [ -n "$setups" ]; then
  ctest --test-dir "$build" -R "^($setups)\$" --output-on-failure >"$logs/fixtures.out" 2>&1 ||
    { cat "$logs/fixtures.out" >&2; echo "memcheck: the fixtures' setup failed" >&2; exit 1; }
fi

for lib in fontconfig pango cairo glib gobject harfbuzz freetype pixman png; do
  printf '{\n   %s-keeps-its-caches\n   Memcheck:Leak\n   ...\n   obj:*/lib%s*\n}\n' "$lib" "$lib"
done >"$logs/libraries.supp"

mapfile -t tests < <(programs "$build")
[ ${#tests[@]} -gt 0 ] || { echo "memcheck: no test programs in $build/tests" >&2; exit 1; }

failed=0
start=$SECONDS
for t in "${tests[@]}"; do
  name=$(basename "$t")
  t0=$SECONDS
  if memcheck --suppressions="$logs/libraries.supp" --log-file="$logs/$name.log" \
       "$t" --gtest_death_test_style=threadsafe >"$logs/$name.out" 2>&1; then
    echo "memcheck: $name clean ($((SECONDS - t0)) s)"
  else
    failed=1
    echo "memcheck: $name FAILED ($((SECONDS - t0)) s)" >&2
    tail -40 "$logs/$name.out" >&2
    grep -v '^==[0-9]*== *$' "$logs/$name.log" | tail -60 >&2
  fi
done
echo "memcheck: ${#tests[@]} programs of $build in $((SECONDS - start)) s"
exit $failed
