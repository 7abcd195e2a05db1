#!/usr/bin/env bash
# Sets up, builds and runs every test: the release build, then the same
# tests under the address and undefined-behaviour sanitizers, then the
# whole-static build (a plain Release one, warnings as errors) and its
# programs' end-to-end tests, then every fuzz target for a short while,
# then the static analysis.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
jobs=$(nproc)

for preset in release sanitize static; do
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
