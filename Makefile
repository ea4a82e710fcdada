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

# The Windows program and the demo server, cross-built, in build-windows/dist.
windows:
	@./scripts/setup.sh windows
	@cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$(CURDIR)/cmake/mingw-w64-x86_64.cmake" \
	  -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null
	@cmake --build build-windows -j $(JOBS) --target VelmorWrapper velmor_demo_server -- --no-print-directory
	@cmake --install build-windows --prefix build-windows/dist --strip >/dev/null
	@ls -l build-windows/dist

# Everything built for Windows with mingw-w64, the tests run under Wine.
windows-test:
	@./scripts/setup.sh windows
	@./scripts/windows-test.sh build-windows build-windows-i686 $(CTEST_ARGS)

# The Windows downloads of both architectures: VelmorWrapper-<version>-win64.zip and -win32.zip,
# to unzip and run, and the per-user installers VelmorWrapper-<version>-win64-setup.exe and -win32-setup.exe.
windows-package: windows
	@cmake -S . -B build-windows-i686 -DCMAKE_TOOLCHAIN_FILE="$(CURDIR)/cmake/mingw-w64-i686.cmake" \
	  -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null
	@cmake --build build-windows -j $(JOBS) --target windows-package -- --no-print-directory
	@cmake --build build-windows-i686 -j $(JOBS) --target windows-package -- --no-print-directory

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
	@rm -rf "$(BUILD)" build-windows build-windows-i686
