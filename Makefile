# Thin wrapper over CMake. `make run` and `make test` do everything on a fresh Debian machine.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
PREFIX ?= $(HOME)/.local/velmorwrapper
JOBS ?= $(shell nproc)

.PHONY: all setup configure build run test bench install package screenshot clean windows windows-test windows-package

all: build

setup:
	@./scripts/setup.sh

configure: setup
	@cmake -S . -B "$(BUILD)" -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build "$(BUILD)" -j $(JOBS)

run: build
	@./scripts/run.sh "$(BUILD)"

# Each run has a temporary folder of its own, and fails when a test or benchmark leaves anything in it.
test: build
	@cd "$(BUILD)" && QT_QPA_PLATFORM=offscreen "$(CURDIR)/scripts/scratch-tmp.sh" ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

bench: build
	@./scripts/scratch-tmp.sh ./bench/run.sh "$(BUILD)"

# The Windows program and the demo server, cross-built for 64-bit and 32-bit Windows, each build
# in build-windows/<arch> and installed into build-windows/dist/<arch> (x64, x86).
windows:
	@./scripts/setup.sh windows
	@JOBS=$(JOBS) BUILD_TYPE=$(BUILD_TYPE) ./scripts/windows-build.sh build-windows --target VelmorWrapper velmor_demo_server
	@for arch in x64 x86; do cmake --install build-windows/$$arch --prefix build-windows/dist/$$arch --strip >/dev/null || exit 1; done
	@ls -l build-windows/dist/*

# Both Windows builds with all their tests, run under Wine (the 32-bit one under 32-bit Wine).
windows-test:
	@./scripts/setup.sh windows
	@JOBS=$(JOBS) ./scripts/windows-test.sh build-windows $(CTEST_ARGS)

# The Windows downloads of both architectures, in build-windows/packages: VelmorWrapper-<version>-win64.zip
# and -win32.zip, to unzip and run, and the per-user installers VelmorWrapper-<version>-win64-setup.exe
# and -win32-setup.exe.
windows-package: windows
	@for arch in x64 x86; do \
	  cmake -B build-windows/$$arch -DVELMOR_WINDOWS_PACKAGES="$(CURDIR)/build-windows/packages" >/dev/null && \
	  cmake --build build-windows/$$arch --target windows-package -- --no-print-directory || exit 1; \
	done

# Renews the README's screenshot from the end-to-end test's run.
screenshot: build
	@cd "$(BUILD)" && ctest -L e2e --output-on-failure
	@cp "$(BUILD)/screenshot.png" docs/screenshot.png

install: build
	@cmake --install "$(BUILD)" --prefix "$(PREFIX)"

# The Debian package, $(BUILD)/velmorwrapper_<version>_amd64.deb.
package: build
	@cd "$(BUILD)" && cpack

clean:
	@rm -rf "$(BUILD)" build-windows
