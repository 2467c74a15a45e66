# The two commands of the README, plus the longer checks.
#   make demo      build everything and render the gallery into out/
#   make test      build the three trees and the static site and run every test
#   make web       the static studio, the plug-in in WebAssembly, into out/web/, and its npm package
#   make memcheck  the unit and end-to-end tests under valgrind (i386)
#   make bench     benchmarks beside their floors (native)
#   make tsan      the concurrency tests under ThreadSanitizer (native)
#   make fuzz      each fuzzer (or FUZZ_TARGETS) in turn for FUZZ_SECONDS (default 300)
#                  on FUZZ_JOBS cores (default all), keeping new corpus entries
#   make studio    build the native tree and start pathtest-studio on 127.0.0.1:8080
#   make package   Debian packages of the i386 and native trees in build/<tree>/packages

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 300
FUZZ_JOBS ?= $(shell nproc)
FUZZ_TARGETS ?=
# The wasm tree's tests compare with the native trees' recording host, so it
# comes last.
TREES := i386 native wasm

.PHONY: all setup configure build test web demo memcheck bench tsan fuzz package studio clean

all: build

setup:
	@scripts/setup.sh

configure: setup
	@for t in $(TREES); do cmake --preset $$t >/dev/null || exit 1; done

build: configure
	@for t in $(TREES); do cmake --build --preset $$t -j $(JOBS) || exit 1; done

test: build
	@for t in $(TREES); do echo "== tests: $$t"; ctest --preset $$t -j $(JOBS) || exit 1; done

# The wasm tree writes the site; its lists come from the native tree.
web: build
	@echo "pathtest: the static studio is in out/web; serve it with  python3 -m http.server -d out/web"
	@echo "pathtest: the npm package is $$(ls out/pathtest-*.tgz)"

demo: build
	@scripts/demo.sh

memcheck: build
	@PATHTEST_WANT_VALGRIND=1 scripts/setup.sh
	@scripts/memcheck.sh

bench: build
	@scripts/bench.sh

tsan: build
	@ctest --preset native -L tsan -j $(JOBS)

fuzz: build
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) FUZZ_TARGETS="$(FUZZ_TARGETS)" scripts/fuzz.sh

package: build
	@for t in i386 native; do cmake --build --preset $$t --target package || exit 1; done

studio: configure
	@cmake --build --preset native -j $(JOBS) --target pathtest-studio
	@build/native/pathtest-studio $(STUDIO_ARGS)

clean:
	rm -rf build out
