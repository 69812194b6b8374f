# Quick start: `make run` or `make test` on a fresh Debian 12 machine (as root).
PRESET ?= default
BUILD  := build/$(PRESET)

.PHONY: all bootstrap configure build run test bench package clean

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	cmake --preset $(PRESET)

# Everything: the program, the tests and the benchmarks.
build: configure
	cmake --build --preset $(PRESET)

# The program alone.
run: configure
	cmake --build --preset $(PRESET) --target mirvanta
	@scripts/run $(BUILD)/src/windows/mirvanta

test: build
	QT_QPA_PLATFORM=offscreen ctest --preset $(PRESET)

bench: build
	@scripts/bench $(BUILD)/bench

# A Debian package of the program in $(BUILD).
package: configure
	cmake --build --preset $(PRESET) --target mirvanta
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf build
