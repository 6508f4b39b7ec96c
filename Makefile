# Two commands do all the set-up on a fresh Debian machine:
#   make run   - installs what is missing, builds, and starts the program in a window
#   make test  - installs what is missing, builds, and runs the whole test suite
BUILD ?= build
JOBS ?= 2
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PACKAGES := cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev \
            libbenchmark-dev libxtst-dev libxdamage-dev xvfb xauth xdotool imagemagick x11-utils \
            file dpkg-dev \
            desktop-file-utils appstream groff man-db lintian \
            emscripten nodejs chromium python3
# Where `make install` puts the program; DESTDIR stages it under another folder for packaging.
PREFIX ?= /usr/local
DESTDIR ?=
# Root's help is needed only to write outside one's own folders.
INSTALL_SUDO := $(shell [ "$$(id -u)" = 0 ] || [ -n "$(DESTDIR)" ] || \
                  { p="$(PREFIX)"; while [ ! -e "$$p" ]; do p=$$(dirname "$$p"); done; [ -w "$$p" ]; } \
                  || echo sudo)

# The web page's build folder (`make web`): index.html, tinto.js and tinto.wasm at its top.
WEB_BUILD ?= build-web
# Emscripten's tools run on node and look for Debian's node modules (acorn), which a node of
# another origin first on PATH does not know of. Its prebuilt libraries are the system's, read
# through a cache folder of the build's own, where it may write its lock file.
WEB_ENV := NODE_PATH=/usr/share/nodejs EM_CACHE=$(CURDIR)/$(WEB_BUILD)/emscripten-cache
EM_SYSTEM_CACHE := /usr/share/emscripten/cache

.PHONY: deps configure build run test web sanitize sanitize-headless install uninstall deb clean

deps:
	@missing=""; \
	for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/tinto/tinto

test: build web
	cd $(BUILD) && ctest --output-on-failure

web: deps
	mkdir -p $(WEB_BUILD)/emscripten-cache
	ln -sfn $(EM_SYSTEM_CACHE)/sysroot $(WEB_BUILD)/emscripten-cache/sysroot
	cp -f $(EM_SYSTEM_CACHE)/sysroot_install.stamp $(WEB_BUILD)/emscripten-cache/
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j$(JOBS)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer. The tests that
# open a real window load the desktop's graphics driver and message bus, which keep a few
# allocations until exit and are unloaded before the leak check could name them; those tests run
# without the leak check (memory errors are still caught there), every other test with it.
sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTINTO_SANITIZE=ON -DTINTO_BENCH=OFF
	cmake --build build-sanitize -j$(JOBS)
	cd build-sanitize && ctest --output-on-failure -E '^(window|e2e)$$'
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -R '^(window|e2e)$$'

# The same sanitizer build with only the tests that need no display (what CI runs): they are
# deterministic, so the sanitizers cannot be thrown off by a real window's timing.
sanitize-headless: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTINTO_SANITIZE=ON -DTINTO_BENCH=OFF
	cmake --build build-sanitize -j$(JOBS)
	cd build-sanitize && ctest --output-on-failure -E '^(window|e2e)$$'

# The install manifest is kept under a name of its own: packaging and the tests install from the
# same build folder, and each of their runs writes CMake's own install_manifest.txt anew.
install: build
	$(INSTALL_SUDO) env DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	$(INSTALL_SUDO) cp $(BUILD)/install_manifest.txt $(BUILD)/installed_files.txt

uninstall:
	$(INSTALL_SUDO) env DESTDIR="$(DESTDIR)" cmake -DMANIFEST=$(BUILD)/installed_files.txt \
	  -P dist/uninstall.cmake

# The Debian package, build/tinto_VERSION_ARCH.deb.
deb: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) build-sanitize $(WEB_BUILD)
