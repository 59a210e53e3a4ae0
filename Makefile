# The two commands a player or a developer needs: `make play` and `make test`.
# Everything else here is for developers.

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
SOAK_GAMES ?= 100000

.PHONY: deps deps-play build play test test-normal test-asan test-win32 win32 test-web web fuzz bench soak assets assets-check clean

deps:
	@bash tools/install-deps.sh

# Only what building the game and playing it need (tools/deps/play.txt).
deps-play:
	@bash tools/install-deps.sh play

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

# The game alone, in a build folder of its own: no test suite, no kelvaro-sim,
# no asset generator, and warnings stay warnings, so that a newer compiler's
# new warning does not keep a player from playing. The developers' builds
# (make test) treat them as errors.
play: deps-play
	cmake --preset play
	cmake --build --preset play -j $(JOBS)
	./build-play/platform/qt/kelvaro

test: deps
	$(MAKE) test-normal
	$(MAKE) test-asan
	$(MAKE) test-win32
	$(MAKE) test-web

test-normal:
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	ctest --preset default

test-asan:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

# The sound outputs' tests under ThreadSanitizer: the output's own thread
# beside the user-interface thread.
test-tsan:
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS) --target kelvaro_pulse_audio_output_test kelvaro_pulse_library_missing_test
	ctest --preset tsan

# Every allocation of the start-up and of Help Topics run out of memory, one
# run each (some 40,000 runs; see tests/e2e/walk_out_of_memory.py).
test-oom-walk:
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target kelvaro kelvaro_heap_limit
	cd tests/e2e && KELVARO_PROGRAM=$(CURDIR)/build/platform/qt/kelvaro \
	  KELVARO_HEAP_LIMIT_LIBRARY=$(CURDIR)/build/tests/e2e/kelvaro_heap_limit.so \
	  python3 walk_out_of_memory.py

# The core's suites cross-built for 32-bit Windows and run under Wine.
test-win32:
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS)
	ctest --preset win32

# The 32-bit Windows program, kelvaro.exe, and the zip that holds it and its help file.
win32: deps
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS)
	cd build-win32 && cpack -G ZIP

# The core built with emscripten: the page in build-web/platform/web/site and
# the core's suites under node.
web: deps
	cmake --preset web
	cmake --build --preset web -j $(JOBS)

# The page test compares the canvas with frames of the native kelvaro-sim.
test-web:
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target kelvaro-sim
	cmake --preset web
	cmake --build --preset web -j $(JOBS)
	ctest --preset web

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	bash tools/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	bash tools/run-benchmarks.sh build-bench

soak: build
	./build/tests/game/kelvaro_soak $(SOAK_GAMES)

# Regenerates every asset from its source into assets/ (art, sounds, icons).
assets: deps
	bash tools/make-assets.sh assets

# Regenerates every asset into a scratch folder and compares it with the committed files.
assets-check: deps
	bash tools/assets-check.sh

clean:
	rm -rf build build-play build-asan build-fuzz build-bench build-win32 build-web
