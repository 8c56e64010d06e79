#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the full tree, then the
# core tests again in a tree built with the address and undefined-behaviour
# sanitizers, then each benchmark once as a quick smoke run.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
cd "$src"
bash scripts/install-deps.sh
jobs="$(nproc)"

bash scripts/build.sh build
# ctest runs every test in its own process, each test executable once whole, and
# the core executables once more started in a German system locale.
(cd build && ctest --output-on-failure -j "$jobs" -LE bench)

# Sanitizer tree: the core library and the tests of the folders that parse
# outside input.
BUILD_TYPE=Debug bash scripts/build.sh build-asan -DSORVALA_SANITIZE=ON -DSORVALA_BUILD_GUI=OFF \
  -DSORVALA_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-O1
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$src/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs" -L 'foundation|platform|settings|drawing|datafile|model|series|graph|canvas|datagroup|app')

if [ -d build/bench ]; then
  (cd build && ctest --output-on-failure -L bench)
fi
