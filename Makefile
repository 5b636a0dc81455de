# The two commands of the README: `make run` plays, `make test` passes the tests.
# Both install what is missing first.
BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
GAME_ARGS  ?=
PREFIX     ?= /usr/local

.PHONY: deps configure build run test asan tsan bench bench-smoke bench-report package install clean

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
	@$(MAKE) --no-print-directory test BUILD=build-tsan CMAKE_ARGS="-DOCTAROLL_TSAN=ON -DOCTAROLL_BENCH=OFF"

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

install: build
	@bash scripts/package.sh install $(BUILD) $(PREFIX)

clean:
	rm -rf build build-asan build-tsan
