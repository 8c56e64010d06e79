#!/usr/bin/env bash
# Installs what is missing, builds the main tree and runs every benchmark at its
# full size, each in a fresh process, for the figures. Usage:
#   bash scripts/bench.sh [name-pattern] [extra Google Benchmark flags...]
# e.g. bash scripts/bench.sh bench_graph_draw --benchmark_repetitions=3
# The figures are printed and kept in build/bench-results/<benchmark>.txt.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
cd "$src"
pattern="${1:-}"
if [ $# -gt 0 ]; then shift; fi
bash scripts/install-deps.sh
bash scripts/build.sh build
export QT_QPA_PLATFORM=offscreen
unset SORVALA_BENCH_SMOKE
mkdir -p build/bench-results
status=0
for program in build/bench/bench_*; do
  [ -x "$program" ] || continue
  name="$(basename "$program")"
  if [ -n "$pattern" ] && [[ "$name" != *$pattern* ]]; then continue; fi
  echo "== $name"
  if ! "$program" "$@" 2>&1 | tee "build/bench-results/$name.txt"; then
    status=1
  fi
  if grep -q "ERROR OCCURRED" "build/bench-results/$name.txt"; then status=1; fi
done
exit "$status"
