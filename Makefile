# The two commands of the README: `make run` plays, `make test` passes the tests.
# Both install what is missing first.
BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
GAME_ARGS  ?=
PREFIX     ?= /usr/local

.PHONY: deps configure build run test asan tsan bench bench-smoke bench-report package install uninstall deb deb-test soak mutate fuzz clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/app/octaroll $(GAME_ARGS)

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 300

asan:
	@$(MAKE) --no-print-directory test BUILD=build-asan CMAKE_ARGS="-DOCTAROLL_ASAN=ON -DOCTAROLL_BENCH=OFF"

tsan:
	@TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp $$TSAN_OPTIONS" \
		$(MAKE) --no-print-directory test BUILD=build-tsan CMAKE_ARGS="-DOCTAROLL_TSAN=ON -DOCTAROLL_BENCH=OFF"

# Every benchmark program in full; bench-smoke runs each briefly (CI), so none
# rots; bench-report prints one table of ratios against their floors.
bench: build
	@set -e; for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

bench-smoke: build
	@set -e; for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.01 >/dev/null; done
	@SDL_VIDEODRIVER=offscreen $(BUILD)/bench/bare_window --frames 3 --msaa 4
	@echo "benchmarks ran"

bench-report: build
	@python3 tools/bench_report.py $(BUILD)

package: build
	@bash scripts/package.sh archive $(BUILD) $(BUILD)/package/octaroll.zip

# The same as `cmake --install $(BUILD) --prefix $(PREFIX)`; DESTDIR, given
# here or in the environment, is put in front of every path. uninstall
# removes what the last install from $(BUILD) put in place (give it the
# same DESTDIR).
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	@DESTDIR="$(DESTDIR)" cmake -DMANIFEST=$(BUILD)/install_manifest.txt -P cmake/Uninstall.cmake

# build/package/octaroll_VERSION_ARCH.deb from the build the tests use; deb-test
# installs it with apt, plays it headless, checks it with lintian and
# appstreamcli, and purges it (as root: CI does).
deb: build
	@bash scripts/install-deps.sh deb
	@bash scripts/deb.sh build $(BUILD) $(BUILD)/package

deb-test: deb
	@bash scripts/deb.sh test $(BUILD) $(BUILD)/package

# The bot plays 200,000 frames headless; the engine's counters must stay flat.
soak: build
	@bash scripts/soak.sh ./$(BUILD)/app/octaroll 200000 10000

# Forty mutants of every kind for every shipped file (CI runs three).
mutate: build
	OCTAROLL_MUTANTS=40 ./$(BUILD)/tests/assets/test_assets --gtest_filter='Mutants.*'

# The loaders, the stored strings, the font loader and the store's row
# reader under libFuzzer, built with clang in a folder of its own, for
# FUZZ_SECONDS per target.
FUZZ_SECONDS ?= 60
# The store fuzzers save on every input: on a memory file system a save's
# fsync costs nothing, and they run over ten times as many inputs.
FUZZ_TMP ?= $(shell [ -d /dev/shm ] && echo /dev/shm || echo /tmp)
fuzz:
	@bash scripts/install-deps.sh fuzz
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DOCTAROLL_FUZZ=ON -DOCTAROLL_TESTS=OFF -DOCTAROLL_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_loaders fuzz_stored_strings fuzz_font fuzz_store_rows
	@mkdir -p build-fuzz/corpus/loaders build-fuzz/corpus/strings build-fuzz/corpus/font build-fuzz/corpus/rows
	@cp assets/scenes/*.json assets/templates/*.json build-fuzz/corpus/loaders/
	@cp assets/fonts/*.ttf build-fuzz/corpus/font/
	@python3 fuzz/seeds.py build-fuzz/corpus
	./build-fuzz/fuzz/fuzz_loaders -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=10 build-fuzz/corpus/loaders
	TMPDIR=$(FUZZ_TMP) ./build-fuzz/fuzz/fuzz_stored_strings -max_total_time=$(FUZZ_SECONDS) -timeout=10 build-fuzz/corpus/strings
	./build-fuzz/fuzz/fuzz_font -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=10 build-fuzz/corpus/font
	TMPDIR=$(FUZZ_TMP) ./build-fuzz/fuzz/fuzz_store_rows -max_total_time=$(FUZZ_SECONDS) -max_len=1024 -timeout=10 build-fuzz/corpus/rows

clean:
	rm -rf build build-asan build-tsan build-fuzz build-web build-web-obj

# The browser build: build-web/ holds the page, its script, its WebAssembly
# and its assets package. The first run installs the toolchain and builds
# SDL2, Bullet and SQLite for WebAssembly into a cache that later runs reuse.
WEB       ?= build-web
WEB_OBJ   ?= build-web-obj
WEB_JOBS  ?= $(shell n=$$(nproc); [ $$n -gt 6 ] && n=6; echo $$n)
ADDR      ?= 127.0.0.1
PORT      ?= 8080

.PHONY: web-deps web web-serve web-test

web-deps:
	@bash scripts/install-web-deps.sh

web: web-deps
	@bash scripts/build-web.sh $(WEB) $(WEB_OBJ) $(WEB_JOBS)

web-serve: web
	@python3 web/serve.py --dir $(WEB) --addr $(ADDR) --port $(PORT)

web-test: web
	@bash scripts/web-test.sh $(WEB) $(WEB_OBJ)
