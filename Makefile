# Front door: `make selfcheck` (main job) and `make test` (whole suite).
# Both install missing Debian packages first (scripts/setup.sh).
# `make fuzz` builds the libFuzzer harnesses with clang 19 and runs each for FUZZ_SECONDS.
.PHONY: setup selfcheck test bench soak release clean fuzz fuzz-corpus

JOBS ?= 2
FUZZ_SECONDS ?= 60
FUZZ_HARNESSES := wire_records receive_path buffers keystream

setup:
	@bash scripts/setup.sh

selfcheck: setup
	cmake --preset dev
	cmake --build --preset dev --target korvane-selfcheck -j $(JOBS)
	./build/dev/selfcheck/korvane-selfcheck

test: setup
	cmake --workflow --preset dev
	cmake --workflow --preset asan

bench: setup
	cmake --workflow --preset release
	@for b in build/release/bench/korvane-bench-*; do echo "== $$b"; $$b; done

# The lossy-network simulation at full length (optimised build).
SOAK_MESSAGES ?= 1000000

soak: setup
	cmake --preset release
	cmake --build --preset release --target korvane-session-tests -j $(JOBS)
	KORVANE_SOAK_MESSAGES=$(SOAK_MESSAGES) ./build/release/tests/korvane-session-tests \
		--gtest_filter='LossyNetworkSoak.*'

fuzz:
	KORVANE_WITH_FUZZ=1 bash scripts/setup.sh
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	bash scripts/run_fuzzers.sh $(FUZZ_SECONDS) $(FUZZ_HARNESSES)

# Rewrites the seed corpora under fuzz/corpus from the generator.
fuzz-corpus:
	KORVANE_WITH_FUZZ=1 bash scripts/setup.sh
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target korvane-fuzz-make-corpus
	rm -rf fuzz/corpus
	./build/fuzz/fuzz/korvane-fuzz-make-corpus fuzz/corpus

clean:
	rm -rf build
