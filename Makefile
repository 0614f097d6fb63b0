# Front door: `make selfcheck` (main job) and `make test` (whole suite).
# Both install missing Debian packages first (scripts/setup.sh).
.PHONY: setup selfcheck test bench soak release clean

JOBS ?= 2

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

clean:
	rm -rf build
