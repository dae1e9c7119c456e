# provim: `make run` builds and plays the demo; `make test` builds and runs every test.
# `make fuzz` fuzzes every parser of outside input (clang, build-fuzz/); `make sanitize` runs
# every test under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/). `make bench-peers`
# times the whole headless app against mutool drawing the same page (docs/benchmarks.md).
BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
ASAN_BUILD ?= build-asan

.PHONY: all setup configure build run test screenshots clean fuzz sanitize bench-peers

all: build

setup:
	@bash scripts/setup

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja

configure: setup $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run-demo $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

screenshots: build
	@bash scripts/screenshots $(BUILD)

# Needs mupdf-tools (and hyperfine, if present); installs nothing.
bench-peers: build
	bash bench/peers $(BUILD)

clean:
	rm -rf $(BUILD)

$(FUZZ_BUILD)/build.ninja:
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 -DPROVIM_FUZZ=ON \
	  -DPROVIM_TESTS=OFF -DPROVIM_BENCH=OFF

fuzz:
	@bash scripts/setup --fuzz
	$(MAKE) $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) --target fuzz-targets -j $(JOBS)
	bash fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DPROVIM_SANITIZE=ON

# The first report of AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer fails its
# test, with a stack trace. No leak is suppressed: the system libraries the tests use free what
# they take.
sanitize: setup $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=halt_on_error=1:print_stacktrace=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)
