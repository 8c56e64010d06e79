#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the full tree, then the
# core tests again in a tree built with the address and undefined-behaviour
# sanitizers, then each benchmark once on small sizes as a smoke run. Each phase
# prints its wall, user and system time.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
cd "$src"
jobs="${SORVALA_JOBS:-$(nproc)}"

phase() {
  local name="$1"; shift
  local TIMEFORMAT="phase $name: %R s wall, %U s user, %S s system"
  time "$@"
}

phase install bash scripts/install-deps.sh

# The test and benchmark runs below share one private temporary folder of their
# own (the builds keep the usual one). At the end nothing may be left in it but
# the toolkit's runtime folder and the program's own per-user folder, both
# empty: whatever else a test or a benchmark left there is listed and fails the
# run. The folder goes with the script, whatever its end.
test_tmp="$(mktemp -d "${TMPDIR:-/tmp}/sorvala-test-run-XXXXXX")"
# Open to every user as the system's own is: tests run parts as other users.
chmod 1777 "$test_tmp"
trap 'rm -rf -- "$test_tmp"' EXIT
in_test_tmp() { TMPDIR="$test_tmp" "$@"; }

phase main-build bash scripts/build.sh build
# Every test runs in its executable's whole run, and the core tests once more in
# a process started in a German system locale. The per-test processes (label
# "<folder>.single", for rerunning one test alone) would add a program start per test and
# find nothing the whole runs miss: the test main names a test that leaves shared
# state changed.
phase main-tests in_test_tmp bash -c "cd build && ctest --output-on-failure -j $jobs -LE 'bench|[.]single$'"

# Sanitizer tree: the core library and the tests of the folders whose code reads
# outside input (data files, sessions, settings, imports, workbooks and the
# tools' files); the page canvas, data groups, analyses and dialogs draw and
# compute over what those folders read. Each test program runs whole, once: the
# main tree already runs every test, and the core ones again in a German locale;
# what this tree adds is the sanitizers' checks, which one whole run makes just as
# well at a fraction of the start-up cost of an instrumented process per test.
export BUILD_TYPE=Debug
asan_folders="foundation;platform;settings;datafile;model;series;graph;rawdata;import;output;app;tools"
phase asan-build bash scripts/build.sh build-asan -DSORVALA_SANITIZE=ON -DSORVALA_BUILD_GUI=OFF \
  -DSORVALA_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-O1 -DSORVALA_TEST_OPTIMIZE=-O0 \
  "-DSORVALA_TEST_FOLDERS=$asan_folders"
unset BUILD_TYPE
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$src/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# LibreOffice's reading of the written files is the main tree's check: the
# sanitizers watch our code, not the office program.
export SORVALA_OFFICE_READER=skip
phase asan-tests in_test_tmp bash -c "cd build-asan && ctest --output-on-failure -j $jobs -L '^whole$'"
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS SORVALA_OFFICE_READER

# Every benchmark starts, runs each case once on small sizes and ends; the
# figures come from scripts/bench.sh.
if [ -d build/bench ]; then
  phase bench-smoke in_test_tmp bash -c "cd build && ctest --output-on-failure -L bench"
fi

# The toolkit's runtime folder and the program's own per-user folder are the
# only names allowed to stay, and only empty: what else is there, inside those
# two as well, is listed and fails the run.
bash scripts/check_test_leftovers.sh "$test_tmp"
