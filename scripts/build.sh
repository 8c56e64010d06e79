#!/usr/bin/env bash
# Configures (once) and builds a tree. Usage: build.sh <build-dir> [cmake options...]
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
export CCACHE_BASEDIR="$src"
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Precompiled headers are cached only with these two relaxed checks.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@"
fi
# SORVALA_JOBS caps the compile jobs where several builds share one machine.
cmake --build "$dir" --parallel "${SORVALA_JOBS:-$(nproc)}"
