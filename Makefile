# The two commands of the README, and the builds CI runs.
BUILD ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
DEB_BUILD ?= build-deb
JOBS ?= $(shell nproc)
# Where `make install` puts the game (DESTDIR, as usual, goes in front of it).
PREFIX ?= /usr/local

.PHONY: all deps test-deps build run install test test-asan bench deb clean

all: build

deps:
	bash scripts/install-deps.sh play

# Playing needs no test packages: a new build folder is configured without the tests;
# one that `make test` configured keeps them.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DKRV_BUILD_TESTS=OFF)
	cmake --build $(BUILD) -j$(JOBS)

# The game finds krv.dat, allegro.cfg and patches.dat in the folder it runs from.
run: build
	cd $(BUILD) && ./korvale

# The game laid out as its Debian packages lay it out, under PREFIX: games/korvale,
# share/games/korvale/, the desktop entry, icons, manual page and documents.
install: build
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j$(JOBS)
	cmake --install $(BUILD)

test-deps:
	bash scripts/install-deps.sh test

test: test-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKRV_BUILD_TESTS=ON
	cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j$(JOBS)

test-asan: test-deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKRV_SANITIZE=ON -DKRV_BUILD_TESTS=ON
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure --no-tests=error -j$(JOBS)

# The benchmarks, optimised as they are measured, with krv.dat beside them; built, not run.
bench: test-deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DKRV_BUILD_BENCH=ON
	cmake --build $(BENCH_BUILD) -j$(JOBS)

# The Debian packages korvale and korvale-data, made by dpkg-buildpackage in build-deb/.
deb:
	bash scripts/install-deps.sh package
	bash packaging/make-deb.sh $(DEB_BUILD) $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(DEB_BUILD)
