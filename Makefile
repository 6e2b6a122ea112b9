# The commands of the README. Each first installs what a fresh Debian machine
# is missing.
#   make            the two programs and the sample diskette (make run, make
#                   install need no more, and install only what building and
#                   running need)
#   make run        vep on the sample diskettes
#   make test       every test, then the fuzzers side by side (make check too)
#   make install    the stripped programs, their manual pages, the bash
#                   completion; PREFIX=... DESTDIR=...: where they go, and a
#                   staging root in front of it
#   make uninstall  removes what make install put there
#   make clean      removes the build folders
BUILD ?= build
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

.PHONY: all deps test-deps configure test-configure programs build run test check install \
        uninstall clean

all: programs

# What building and running need; the tests add theirs.
deps:
	@scripts/install-deps.sh

test-deps:
	@scripts/install-deps.sh --tests

# The tests and benchmarks are configured only by make test (VEP_TESTS), so that
# make, make run and make install need none of the test tools.
configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

test-configure: test-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEP_TESTS=ON $(CMAKE_FLAGS)

programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target vep vep-preview
	@scripts/make-sample-disks.sh $(BUILD)/samples >/dev/null

build: test-configure
	cmake --build $(BUILD) -j $(JOBS)
	@scripts/make-sample-disks.sh $(BUILD)/samples >/dev/null

run: programs
	@scripts/run-samples.sh $(BUILD)

test: build
	@scripts/check.sh $(BUILD) $(JOBS) $(FUZZ_SECONDS)

check: test

install: programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# The files of the last make install, as CMake listed them (without DESTDIR).
uninstall:
	@test -f $(BUILD)/install_manifest.txt || \
	  { echo "make uninstall: nothing installed from $(BUILD)" >&2; exit 1; }
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt | xargs -d '\n' rm -f --
	rmdir "$(DESTDIR)$(PREFIX)/share/vep" "$(DESTDIR)$(PREFIX)/libexec/vep" 2>/dev/null || true
	rm -f $(BUILD)/install_manifest.txt

clean:
	rm -rf $(BUILD) build-fuzz
