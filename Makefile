# carpark: the two commands a player or developer needs.
#   make play   installs what is missing, builds and starts the game
#   make test   installs what is missing, builds (normal + sanitizers) and runs every test
#   make install PREFIX=/usr/local   builds and installs the game, its assets, desktop entry,
#                icons and AppStream metainfo under PREFIX
.PHONY: play test build build-asan deps configure bench clean run-headless install

BUILD      ?= build/release
PREFIX     ?= /usr/local
BUILD_ASAN ?= build/asan
JOBS       ?= $(shell nproc)
PACKAGES   := $(shell grep -v '^\#' deps/debian-packages.txt | grep -v '^$$')
XVFB       := xvfb-run -a -s "-screen 0 1280x720x24"

# Installs missing Debian packages when root; otherwise prints the exact command and stops.
deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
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

test: build build-asan
	$(XVFB) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300
	$(SAN_ENV) $(XVFB) python3 tools/ctest_sanitized.py $(BUILD_ASAN) -j $(JOBS) --timeout 600

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

bench: build
	bench/run

clean:
	rm -rf build
