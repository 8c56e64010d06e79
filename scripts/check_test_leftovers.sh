#!/usr/bin/env bash
# Lists what the tests and benchmarks left in their private temporary folder
# (the one folder argument) and fails when anything is there. Only two folders
# may stay, and only empty: the toolkit's runtime folder ("runtime-<user>", made
# when a process finds no runtime folder of its own) and the program's own
# per-user folder ("sorvala-<uid>", kept for the run as the system keeps its
# own); a file inside either is listed like any other. Names are shown as
# cat -v shows them, three levels deep.
set -euo pipefail
folder="$1"
kept_runtime="runtime-$(id -un)"
kept_own="sorvala-$(id -u)"
left="$(cd "$folder" && LC_ALL=C find . -mindepth 1 -maxdepth 3 \
  ! \( -type d \( -path "./$kept_runtime" -o -path "./$kept_own" \) \) -printf '%y %P\n' | LC_ALL=C sort | cat -v)"
if [ -n "$left" ]; then
  echo "The tests and benchmarks left this in their temporary folder (names as cat -v shows them):" >&2
  echo "$left" | head -200 >&2
  exit 1
fi
