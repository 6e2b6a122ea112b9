# The two commands of the README. Each first installs what a fresh Debian
# machine is missing.
BUILD ?= build
# make install PREFIX=... DESTDIR=...: where the programs go, and a staging
# root in front of it.
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test deps build install

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-samples.sh $(BUILD)

FUZZ_SECONDS ?= 60

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	scripts/run-fuzzers.sh $(FUZZ_SECONDS)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
