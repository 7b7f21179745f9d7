# The README's commands. Each one installs what it lacks, configures, builds and runs.
# Build folders: one per preset of CMakePresets.json.
TEST_DIR  := build/test
REL_DIR   := build/release
BENCH_DIR := build/bench
FUZZ_DIR  := build/fuzz
WIN_DIR   := build/windows
# The run's start, from which its steps count their minutes (.ci/run sets it before the packages).
ifndef KAVO_RUN_START
export KAVO_RUN_START := $(shell date +%s)
endif
# Seconds each fuzz target runs: `make fuzz FUZZ_SECONDS=600` for a longer hunt.
FUZZ_SECONDS ?= 20

.PHONY: deps deps-test run test test-unit test-e2e test-x11 test-sway test-kwin test-gnome \
  test-windows test-package test-debian13 bench fuzz package package-debian13 windows windows-kit \
  clean

# What building and running the bar needs; deps-test adds what the tests need.
deps:
	@scripts/install-deps.sh run
deps-test:
	@scripts/install-deps.sh test

# KAVO_WERROR=ON (CI sets it) turns every warning into an error.
KAVO_WERROR ?= OFF

$(REL_DIR)/build.ninja: | deps
	cmake --preset release -B $(REL_DIR) -DKAVO_WERROR=$(KAVO_WERROR)

$(TEST_DIR)/build.ninja: | deps-test
	cmake --preset test -B $(TEST_DIR) -DKAVO_WERROR=$(KAVO_WERROR)

$(BENCH_DIR)/build.ninja: | deps-test
	cmake --preset bench -B $(BENCH_DIR) -DKAVO_WERROR=$(KAVO_WERROR)

$(FUZZ_DIR)/build.ninja: | deps-test
	cmake --preset fuzz -B $(FUZZ_DIR) -DKAVO_WERROR=$(KAVO_WERROR)

run: deps $(REL_DIR)/build.ninja
	cmake --build $(REL_DIR) --target kavo
	$(REL_DIR)/app/kavo

# Everything, as CI runs it. The steps below run alone as well.
test: deps-test $(TEST_DIR)/build.ninja $(REL_DIR)/build.ninja
	@# Made meanwhile, once per machine: Qt for Windows (on the processor, below the tests) and the
	@# Debian 13 system (mostly waiting on the network). The steps that need them wait for them;
	@# the Windows tests come last, so that a first run's Linux steps overlap Qt's build.
	@# Each step says how long it took and at which minute of the run it ended.
	mkdir -p build && (nice scripts/timed.sh qt-windows scripts/qt-windows.sh > build/qt-windows.log 2>&1 &)
	(scripts/timed.sh debian13-system scripts/debian13-system.sh > build/debian13-system.log 2>&1 &)
	scripts/timed.sh build cmake --build $(TEST_DIR)
	scripts/test-user.sh >/dev/null
	cd $(TEST_DIR) && $(CURDIR)/scripts/timed.sh ctest ctest --output-on-failure --no-tests=error
	scripts/timed.sh fuzz $(MAKE) --no-print-directory fuzz FUZZ_SECONDS=20
	scripts/timed.sh package scripts/package-test.sh $(REL_DIR) $(TEST_DIR)
	scripts/timed.sh debian13 scripts/debian13-tests.sh
	scripts/timed.sh windows scripts/windows-tests.sh
	@grep -h '^== step' build/qt-windows.log build/debian13-system.log || true

# Steps of `make test` alone. CTEST_ARGS adds to ctest's (CTEST_ARGS='-R Form1Test').
CTEST_ARGS ?=
define ctest_step
	cmake --build $(TEST_DIR)
	scripts/test-user.sh >/dev/null
	cd $(TEST_DIR) && ctest --output-on-failure --no-tests=error $(1) $(CTEST_ARGS)
endef
# The unit and window tests, the layout check and the fuzz seeds: everything but the desktops.
test-unit: deps-test $(TEST_DIR)/build.ninja
	$(call ctest_step,-LE e2e)
# The end-to-end suites on every desktop, or on one.
test-e2e: deps-test $(TEST_DIR)/build.ninja
	$(call ctest_step,-L e2e)
test-x11 test-sway test-kwin test-gnome: deps-test $(TEST_DIR)/build.ninja
	$(call ctest_step,-L e2e-$(@:test-%=%))
# The Windows bar under Wine: its tests in both code pages and its end-to-end tests.
test-windows: deps-test
	scripts/windows-tests.sh
# The Debian package: checked, installed in a throw-away copy of this system, run, removed.
test-package: deps-test $(TEST_DIR)/build.ninja $(REL_DIR)/build.ninja
	cmake --build $(TEST_DIR) --target kavo_e2e_tests kavo_kwin_e2e_tests
	scripts/test-user.sh >/dev/null
	scripts/package-test.sh $(REL_DIR) $(TEST_DIR)

# The bar built and tested on Debian 13 (Qt 6.8, GNOME Shell 48, KWin 6.3, sway 1.10) in a system
# made once per machine with debootstrap (scripts/debian13-system.sh); needs root or sudo for its
# mounts. The last step of `make test`, and a step of its own.
test-debian13: deps-test
	scripts/debian13-tests.sh

# The Debian package, from the release build: build/release/kavo_<version>_<arch>.deb.
package: deps $(REL_DIR)/build.ninja
	cmake --build $(REL_DIR) --target kavo_package
	cd $(REL_DIR) && cpack -G DEB

# The package for Debian 13, built and tested in the Debian 13 system: build/debian13/kavo_<version>_<arch>.deb.
package-debian13: deps-test
	scripts/debian13-package.sh

# The Windows bar: build/windows-release/Kavo-<version>-windows-x64.zip (portable) and
# Kavo-<version>-setup.exe (per-user installer), against Qt for Windows built once from Debian's
# source (scripts/qt-windows.sh).
# SIGN_PFX=cert.pfx [SIGN_PASSWORD_FILE=file] [SIGN_TIMESTAMP=url] signs the program, the
# uninstaller and the installer (see scripts/windows-sign.sh).
windows: deps-test
	SIGN_PFX="$(SIGN_PFX)" SIGN_PASSWORD_FILE="$(SIGN_PASSWORD_FILE)" \
	  SIGN_TIMESTAMP="$(SIGN_TIMESTAMP)" scripts/windows-package.sh

# The kit that tries the Windows bar on a real machine:
# build/windows-release/KavoTests-<version>-windows-x64.zip (unpack, run run-tests.cmd, then the
# checklist inside).
windows-kit: deps-test
	scripts/windows-package.sh
	cmake --build build/windows-release --target kavo_windows_kit

fuzz: deps-test $(FUZZ_DIR)/build.ninja
	cmake --build $(FUZZ_DIR)
	scripts/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

bench: deps-test $(BENCH_DIR)/build.ninja
	cmake --build $(BENCH_DIR) --target benchmarks
	$(BENCH_DIR)/bench/kavo_core_bench
	$(BENCH_DIR)/bench/kavo_ui_bench
	$(BENCH_DIR)/bench/kavo_desktop_bench
	if [ -x $(BENCH_DIR)/bench/kavo_wayland_bench ]; then $(BENCH_DIR)/bench/kavo_wayland_bench; fi
	# The Windows build under Wine, where make test made one.
	if [ -d $(WIN_DIR)/portable/Kavo ]; then \
	  cmake --build $(WIN_DIR) --target kavo_portable kavo_reference_bar_windows && \
	  $(BENCH_DIR)/bench/kavo_wine_bench $(WIN_DIR)/portable/Kavo \
	    $(WIN_DIR)/bench/windows/kavo_reference_bar_windows.exe; fi

clean:
	rm -rf build
