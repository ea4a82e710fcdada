# Thin wrapper over CMake. `make run` and `make test` do everything on a fresh Debian machine.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
PREFIX ?= $(HOME)/.local/velmorwrapper
JOBS ?= $(shell nproc)

.PHONY: all setup configure build run test bench install screenshot clean windows-test

all: build

setup:
	@./scripts/setup.sh

configure: setup
	@cmake -S . -B "$(BUILD)" -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build "$(BUILD)" -j $(JOBS)

run: build
	@./scripts/run.sh "$(BUILD)"

test: build
	@cd "$(BUILD)" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

bench: build
	@./bench/run.sh "$(BUILD)"

# The toolkit-free libraries built for Windows with mingw-w64, their tests run under Wine.
windows-test:
	@./scripts/setup.sh windows
	@./scripts/windows-test.sh build-windows build-windows-i686 $(CTEST_ARGS)

# Renews the README's screenshot from the end-to-end test's run.
screenshot: build
	@cd "$(BUILD)" && ctest -L e2e --output-on-failure
	@cp "$(BUILD)/screenshot.png" docs/screenshot.png

install: build
	@cmake --install "$(BUILD)" --prefix "$(PREFIX)"

clean:
	@rm -rf "$(BUILD)" build-windows build-windows-i686
