#!/usr/bin/env bash
# Builds the programs as the release build does, with the benchmarks, and
# measures them:
# the library's benchmarks (Google Benchmark), then the built door and
# questionnaire as whole processes in a pseudo-terminal. The figures are
# printed and kept in build-bench/bench-report.md. Nothing here passes or
# fails on a time.
#   scripts/bench.sh                 a screen waits 30 s for a key
#   scripts/bench.sh --wait 5        ... or as many seconds as given
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
wait_seconds=30
if [ "${1:-}" = "--wait" ]; then wait_seconds="${2:?--wait takes a number of seconds}"; fi

scripts/setup.sh --bench
build="$root/build-bench"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVORIL_BUILD_TESTS=OFF \
  -DTAVORIL_BUILD_BENCHMARKS=ON -DTAVORIL_WERROR=ON >/dev/null
echo "Building the programs and the benchmarks in build-bench/"
cmake --build "$build" -j "$(nproc)" --target tavoril tavjoin tavoril_bench tavoril_measure >/dev/null

report="$build/bench-report.md"
{
  echo "# Tavoril benchmarks"
  echo
  echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) processors, $(uname -sr)."
  echo
  echo "## Library benchmarks"
  echo
  echo '```'
  "$build/bin/tavoril_bench" --benchmark_min_time=0.5 2>&1
  echo '```'
  echo
  "$build/bin/tavoril_measure" --bin "$build/bin" --wait "$wait_seconds"
} | tee "$report"
echo
echo "Kept in $report"
