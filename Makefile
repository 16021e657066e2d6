# Thin wrapper over CMake. `make` builds, `make demo` runs certprep on the
# sample subjects, `make test` builds and runs every test, `make bench` runs
# the benchmarks, `make install` and `make package` install it or make a
# Debian package of it.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=
INSTALLED = certprep certprep-edit certprep-bank demo_subjects man_pages

.PHONY: all deps configure build demo test test-sanitize fuzz fuzz-smoke install package clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the programs and the sample subjects: the tests are not needed to try it.
demo: configure
	@cmake --build $(BUILD) -j $(JOBS) --target certprep certprep-edit certprep-bank demo_subjects
	@scripts/demo.sh $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-sanitize

# The unit and headless screen tests again, under ASan and UBSan.
test-sanitize: deps
	@cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DCERTPREP_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) -LE e2e

# Only what is installed is built: the programs, the samples and the pages.
install: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED)
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# certprep_<version>_<arch>.deb in $(BUILD), for `apt install ./...`.
package: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED)
	@cd $(BUILD) && cpack -G DEB

# A campaign of FUZZ_RUNS executions of every fuzz target.
FUZZ_RUNS ?= 1000000
fuzz: deps
	@scripts/fuzz.sh $(FUZZ_RUNS) $(BUILD)-fuzz

# A short bounded run of every fuzz target, for CI.
fuzz-smoke: deps
	@scripts/fuzz.sh 20000 $(BUILD)-fuzz

# Prints the README's tables of figures, ready to paste.
bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target certprep certprep-bank countdown_bench program_bench import_bench paper_bench grading_bench history_bench lab_bench >/dev/null
	@bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz
