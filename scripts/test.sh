#!/usr/bin/env bash
# Sets up, builds and runs every test: the release build, then the same
# tests under the address and undefined-behaviour sanitizers, then every
# fuzz target for a short while, then the static analysis.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
jobs=$(nproc)

for preset in release sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
echo "== fuzzing"
scripts/fuzz.sh
echo "== static analysis"
scripts/lint.sh
echo "All tests passed."
