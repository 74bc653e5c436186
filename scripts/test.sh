#!/usr/bin/env bash
# Installs what is missing, checks the layout of the code, builds the
# optimised and the sanitizer builds, runs every test in each, then runs the
# fuzzers for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/check-format.sh
jobs=$(nproc)
# tsan: the engine and the tool, whose tables and draws run on several
# threads, under ThreadSanitizer.
for preset in release dev tsan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== fuzzing"
scripts/fuzz.sh 30
