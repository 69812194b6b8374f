# Quick start: `make run` or `make test` on a fresh Debian 12 machine (as root).
PRESET ?= default
BUILD  := build/$(PRESET)

.PHONY: all bootstrap build run test bench clean

all: build

bootstrap:
	@scripts/bootstrap

build: bootstrap
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)

run: build
	@scripts/run $(BUILD)/src/windows/mirvanta

test: build
	QT_QPA_PLATFORM=offscreen ctest --preset $(PRESET)

bench: build
	@scripts/bench $(BUILD)/bench

clean:
	rm -rf build
