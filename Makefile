# carpark: the two commands a player or developer needs.
#   make play   installs what is missing, builds and starts the game
#   make test   installs what is missing, builds (normal + sanitizers + browser) and runs every test
#   make install PREFIX=/usr/local   builds and installs the game, its assets, desktop entry,
#                icons and AppStream metainfo under PREFIX
# and the browser's two:
#   make web        builds the page into build/web (index.html, .js, .wasm, .data)
#   make serve-web  serves build/web on http://127.0.0.1:8080/ (PORT=...) for a local browser
.PHONY: play test build build-asan build-fuzz fuzz soak deps configure bench clean run-headless art art-check art-deps \
        web web-deps web-test-build serve-web test-web install-packages install

BUILD      ?= build/release
PREFIX     ?= /usr/local
BUILD_ASAN ?= build/asan
BUILD_FUZZ ?= build/fuzz
FUZZ_SECONDS ?= 10
JOBS       ?= $(shell nproc)
PACKAGES   := $(shell grep -v '^\#' deps/debian-packages.txt | grep -v '^$$')
WEB_PACKAGES := $(shell grep -v '^\#' deps/web-packages.txt | grep -v '^$$')
XVFB       := xvfb-run -a -s "-screen 0 1280x720x24"
# The browser build: Emscripten's optimiser needs Debian's acorn module on node's path.
WEB_DEPS       ?= build/web-deps
WEB_OUT        ?= build/web
WEB_BUILD      ?= build/web-build
WEB_TEST_BUILD ?= build/web-test
PORT           ?= 8080
EMENV          := NODE_PATH=/usr/share/nodejs

# Installs missing Debian packages when root; otherwise prints the exact command and stops.
deps:
	@$(MAKE) --no-print-directory install-packages LIST="$(PACKAGES)"

web-deps:
	@$(MAKE) --no-print-directory install-packages LIST="$(WEB_PACKAGES)"
	tools/web/prepare-deps.sh $(WEB_DEPS)

install-packages:
	@missing=$$(for p in $(LIST); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing: $$missing"; \
	    DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing || exit 1; \
	  else \
	    echo "carpark needs these Debian packages; run:"; \
	    echo "  sudo apt-get install $$missing"; \
	    exit 1; \
	  fi; \
	fi

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARPARK_BENCH=ON

$(BUILD_ASAN)/build.ninja: | deps
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCARPARK_SANITIZE=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps $(BUILD_ASAN)/build.ninja
	cmake --build $(BUILD_ASAN) -j $(JOBS)

# The page for players (optimised) in build/web; its cmake tree in build/web-build.
$(WEB_BUILD)/build.ninja: | web-deps
	$(EMENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCARPARK_WEB_DEPS=$(CURDIR)/$(WEB_DEPS) -DCARPARK_WEB_OUT=$(CURDIR)/$(WEB_OUT)

web: web-deps $(WEB_BUILD)/build.ninja
	$(EMENV) cmake --build $(WEB_BUILD) -j $(JOBS)

serve-web: web
	python3 tools/web/serve.py $(WEB_OUT) $(PORT)

# The page the browser tests load: -O1 (a quick build) with its checks left in.
$(WEB_TEST_BUILD)/build.ninja: | web-deps
	$(EMENV) emcmake cmake -S . -B $(WEB_TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS_RELEASE=-O1 -DCMAKE_C_FLAGS_RELEASE=-O1 \
	  -DCARPARK_WEB_DEPS=$(CURDIR)/$(WEB_DEPS) -DCARPARK_WEB_OUT=$(CURDIR)/$(WEB_TEST_BUILD)/site

web-test-build: web-deps $(WEB_TEST_BUILD)/build.ninja
	$(EMENV) cmake --build $(WEB_TEST_BUILD) -j $(JOBS)

# The page in headless Chromium through the driver's JavaScript entry point.
test-web: web-test-build
	python3 tests/web/browser_test.py --site $(WEB_TEST_BUILD)/site

# The fuzz build: clang with libFuzzer, AddressSanitizer and UBSan, the fuzz targets only.
$(BUILD_FUZZ)/build.ninja: | deps
	cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARPARK_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

build-fuzz: deps $(BUILD_FUZZ)/build.ninja
	cmake --build $(BUILD_FUZZ) -j $(JOBS)

# Replays each target's corpus, then fuzzes each for FUZZ_SECONDS (all targets at once).
fuzz: build-fuzz
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 fuzz/run $(BUILD_FUZZ) $(FUZZ_SECONDS)

play: build
	$(BUILD)/src/app/carpark $(ARGS)

run-headless: build
	$(BUILD)/src/app/carpark --headless $(ARGS)

# Tests need a display for the renderer: an Xvfb server is started when none is set.
# LP_NUM_THREADS=0: Mesa's software rasteriser draws on the calling thread. Its worker threads
# otherwise make LeakSanitizer's stop-the-world tracer crash now and then at process exit.
# Even so, under a fully loaded machine that tracer can still die ("Tracer caught signal 11")
# after a test passed; tools/ctest_sanitized.py gives such a test, and only such a test, one
# more run. Any other failure (a leak, a sanitizer error, a failed expectation) fails at once.
SAN_ENV := LP_NUM_THREADS=0 \
           ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
           LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
           UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$(CURDIR)/tools/ubsan.supp

test: build build-asan web-test-build
	$(XVFB) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300
	$(SAN_ENV) $(XVFB) python3 tools/ctest_sanitized.py $(BUILD_ASAN) -j $(JOBS) --timeout 600
	python3 tests/web/browser_test.py --site $(WEB_TEST_BUILD)/site
	$(MAKE) --no-print-directory fuzz

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The long attack: minutes of fuzzing per target, then the kill and saved-value suites with
# their long counts (CARPARK_SOAK) on both builds.
soak: build build-asan
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=300
	CARPARK_SOAK=1 $(XVFB) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 3600 -L attack
	CARPARK_SOAK=1 $(SAN_ENV) $(XVFB) ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS) --timeout 3600 -L attack

# The models: tools/art/build.py run by headless Blender writes assets/models (.glb + manifest).
# art-check rebuilds into a temporary folder and compares byte for byte with what is committed.
ART_PACKAGES := $(shell grep -v '^\#' deps/art-packages.txt | grep -v '^$$')
BLENDER_ART   = blender -b --factory-startup --python-exit-code 1 -P tools/art/build.py --

art-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(ART_PACKAGES)"

art: art-deps
	$(BLENDER_ART) --out assets/models

art-check: art-deps
	@tmp=$$(mktemp -d) && trap 'rm -rf "$$tmp"' EXIT && \
	$(BLENDER_ART) --out "$$tmp" > "$$tmp/build.log" 2>&1 || { tail -n 30 "$$tmp/build.log"; exit 1; }; \
	status=0; \
	for f in "$$tmp"/*.glb "$$tmp"/manifest.json; do \
	  n=$$(basename "$$f"); \
	  cmp -s "$$f" "assets/models/$$n" || { echo "art-check: assets/models/$$n differs from a fresh build"; status=1; }; \
	done; \
	for f in assets/models/*.glb; do \
	  [ -e "$$tmp/$$(basename "$$f")" ] || { echo "art-check: $$f is not built by tools/art"; status=1; }; \
	done; \
	[ $$status = 0 ] && echo "art-check: assets/models matches a fresh build"; exit $$status

bench: build
	bench/run

clean:
	rm -rf build
