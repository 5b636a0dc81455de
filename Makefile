# The two commands of the README: `make run` plays, `make test` passes the tests.
# Both install what is missing first.
BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
GAME_ARGS  ?=

.PHONY: deps configure build run test asan tsan bench clean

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

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build build-asan build-tsan
