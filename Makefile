# The README's commands. Each one installs what it lacks, configures, builds and runs.
TEST_DIR  := build/test
REL_DIR   := build/release
FUZZ_DIR  := build/fuzz
WIN_DIR   := build/windows
# Seconds each fuzz target runs: `make fuzz FUZZ_SECONDS=600` for a longer hunt.
FUZZ_SECONDS ?= 20
CMAKE_GEN := -G Ninja

.PHONY: deps run test test-debian13 bench fuzz package package-debian13 windows clean

deps:
	@scripts/install-deps.sh

# KAVO_WERROR=ON (CI sets it) turns every warning into an error.
KAVO_WERROR ?= OFF

$(REL_DIR)/build.ninja: | deps
	cmake -S . -B $(REL_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DKAVO_WERROR=$(KAVO_WERROR)

$(TEST_DIR)/build.ninja: | deps
	cmake -S . -B $(TEST_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKAVO_SANITIZE=ON -DKAVO_WAYLAND=ON \
	  -DKAVO_WERROR=$(KAVO_WERROR)

$(FUZZ_DIR)/build.ninja: | deps
	cmake -S . -B $(FUZZ_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DKAVO_FUZZ=ON -DKAVO_WERROR=$(KAVO_WERROR)

run: deps $(REL_DIR)/build.ninja
	cmake --build $(REL_DIR) --target kavo
	$(REL_DIR)/app/kavo

test: deps $(TEST_DIR)/build.ninja $(REL_DIR)/build.ninja
	@# Made meanwhile, once per machine: Qt for Windows (on the processor, below the tests) and the
	@# Debian 13 system (mostly waiting on the network). The steps that need them wait for them.
	mkdir -p build && (nice scripts/qt-windows.sh > build/qt-windows.log 2>&1 &)
	(scripts/debian13-system.sh > build/debian13-system.log 2>&1 &)
	cmake --build $(TEST_DIR)
	scripts/test-user.sh >/dev/null
	cd $(TEST_DIR) && ctest --output-on-failure
	scripts/windows-tests.sh
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=20
	scripts/package-test.sh $(REL_DIR) $(TEST_DIR)
	scripts/debian13-tests.sh

# The bar built and tested on Debian 13 (Qt 6.8, GNOME Shell 48, KWin 6.3, sway 1.10) in a system
# made once per machine with debootstrap (scripts/debian13-system.sh); needs root or sudo for its
# mounts. The last step of `make test`, and a step of its own.
test-debian13: deps
	scripts/debian13-tests.sh

# The Debian package, from the release build: build/release/kavo_<version>_<arch>.deb.
package: deps $(REL_DIR)/build.ninja
	cmake --build $(REL_DIR) --target kavo_package
	cd $(REL_DIR) && cpack -G DEB

# The package for Debian 13, built and tested in the Debian 13 system: build/debian13/kavo_<version>_<arch>.deb.
package-debian13: deps
	scripts/debian13-package.sh

# The Windows bar: build/windows-release/Kavo-<version>-windows-x64.zip (portable) and
# Kavo-<version>-setup.exe (per-user installer), against Qt for Windows built once from Debian's
# source (scripts/qt-windows.sh).
windows: deps
	scripts/windows-package.sh

fuzz: deps $(FUZZ_DIR)/build.ninja
	cmake --build $(FUZZ_DIR)
	scripts/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

bench: deps $(REL_DIR)/build.ninja
	cmake --build $(REL_DIR) --target benchmarks
	$(REL_DIR)/bench/kavo_core_bench
	$(REL_DIR)/bench/kavo_ui_bench
	$(REL_DIR)/bench/kavo_desktop_bench
	if [ -x $(REL_DIR)/bench/kavo_wayland_bench ]; then $(REL_DIR)/bench/kavo_wayland_bench; fi
	# The Windows build under Wine, where make test made one.
	if [ -d $(WIN_DIR)/portable/Kavo ]; then \
	  cmake --build $(WIN_DIR) --target kavo_portable kavo_reference_bar_windows && \
	  $(REL_DIR)/bench/kavo_wine_bench $(WIN_DIR)/portable/Kavo \
	    $(WIN_DIR)/bench/windows/kavo_reference_bar_windows.exe; fi

clean:
	rm -rf build
