#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program (under Xvfb when there
# is no display).
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
cd "$src"
bash scripts/install-deps.sh
bash scripts/build.sh build
args=()
if [ -d resources/samples ]; then
  mapfile -t args < <(find "$src/resources/samples" -maxdepth 1 -name '*.tzb' | sort)
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a build/sorvala "${args[@]}"
fi
exec build/sorvala "${args[@]}"
