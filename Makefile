# The two commands of the README: `make run` plays, `make test` passes the tests.
# Both install what is missing first.
BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
GAME_ARGS  ?=

.PHONY: deps configure build run test asan tsan bench soak mutate fuzz clean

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

# The bot plays 200,000 frames headless; the engine's counters must stay flat.
soak: build
	@bash scripts/soak.sh ./$(BUILD)/app/octaroll 200000 10000

# Forty mutants of every kind for every shipped file (CI runs three).
mutate: build
	OCTAROLL_MUTANTS=40 ./$(BUILD)/tests/game/mutation/test_game_mutation

# The loaders and the stored strings under libFuzzer, built with clang in a
# folder of its own, for FUZZ_SECONDS per target.
FUZZ_SECONDS ?= 60
fuzz:
	@bash scripts/install-deps.sh fuzz
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DOCTAROLL_FUZZ=ON -DOCTAROLL_TESTS=OFF -DOCTAROLL_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_loaders fuzz_stored_strings
	@mkdir -p build-fuzz/corpus/loaders build-fuzz/corpus/strings
	@cp assets/scenes/*.json assets/templates/*.json build-fuzz/corpus/loaders/
	./build-fuzz/fuzz/fuzz_loaders -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=10 build-fuzz/corpus/loaders
	./build-fuzz/fuzz/fuzz_stored_strings -max_total_time=$(FUZZ_SECONDS) -timeout=10 build-fuzz/corpus/strings

clean:
	rm -rf build build-asan build-tsan build-fuzz
