#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, address and
# undefined-behaviour sanitizers) and runs every one of them on its seed
# corpus for a bounded time, all at once:
#   scripts/fuzz.sh         20 seconds each (the test command runs this)
#   scripts/fuzz.sh 600     the long run: ten minutes each
# New inputs the targets find are kept in build-fuzz/corpus/ for the next
# run. A target that finds a fault stops and leaves the input that shows
# it in build-fuzz/artifacts/<target>/; once the fault is mended, copy that
# input into fuzz/corpus/<target>/ so every later run tries it again.
#
# Beside them the random console visits of the wire test (the release
# build's tavoril_tests) are played over TAVORIL_WIRE_VISITS seeds (10000
# unless told), from a fresh first seed every run, each at 25 and 24 rows
# in code page 437 and in UTF-8, and at both heights told to the console.
# A visit that fails prints its seed; TAVORIL_WIRE_SEED=<seed>
# build/bin/tavoril_tests replays it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${1:-20}"
case "$seconds" in '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [seconds per target]" >&2; exit 2 ;; esac
visits="${TAVORIL_WIRE_VISITS:-10000}"
case "$visits" in '' | *[!0-9]*) echo "TAVORIL_WIRE_VISITS must be a number of seeds" >&2; exit 2 ;; esac

scripts/setup.sh --test
cmake --preset fuzz >/dev/null
echo "Building the fuzz targets in build-fuzz/ and the wire test in build/"
cmake --build --preset fuzz -j "$(nproc)" >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tavoril_tests >/dev/null

build="$root/build-fuzz"
# The targets work in folders of their own under this one, on a memory
# file system when there is one.
scratchRoot=/dev/shm
[ -d "$scratchRoot" ] && [ -w "$scratchRoot" ] || scratchRoot="${TMPDIR:-/tmp}"
scratch="$(mktemp -d "$scratchRoot/tavoril-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export TAVORIL_FUZZ_SCRATCH="$scratch"

mkdir -p "$build/logs"
names=()
pids=()
for seeds in "$root"/fuzz/corpus/*/; do
  name="$(basename "$seeds")"
  mkdir -p "$build/corpus/$name" "$build/artifacts/$name"
  "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$name/" \
    "$build/corpus/$name" "$seeds" >"$build/logs/$name.log" 2>&1 &
  names+=("$name")
  pids+=("$!")
done

# The visits in shards, one a processor (at most eight), each over a range
# of seeds of its own.
firstSeed=$(( (RANDOM << 15 | RANDOM) + 1 ))
shards=$(( $(nproc) < 8 ? $(nproc) : 8 ))
perShard=$(( (visits + shards - 1) / shards ))
wirePids=()
for ((i = 0; i < shards; i++)); do
  from=$(( firstSeed + i * perShard ))
  count=$(( visits - i * perShard < perShard ? visits - i * perShard : perShard ))
  [ "$count" -gt 0 ] || break
  TAVORIL_WIRE_SEEDS="$from $count" "$root/build/bin/tavoril_tests" \
    --gtest_filter='WireRender.RandomVisitsKeepTheTerminalOnTheModel' >"$build/logs/wire_visits_$i.log" 2>&1 &
  wirePids+=("$!")
done

figures="$build/fuzz-figures.txt"
: >"$figures"
failed=0
for i in "${!names[@]}"; do
  name="${names[$i]}"
  log="$build/logs/$name.log"
  if wait "${pids[$i]}"; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    echo "fuzz_$name: ${runs:-?} inputs in $seconds s, no fault"
    echo "$name $seconds ${runs:-0} 0" >>"$figures"
  else
    failed=1
    echo "fuzz_$name found a fault (input kept in build-fuzz/artifacts/$name/):"
    tail -n 40 "$log"
    echo "$name $seconds 0 1" >>"$figures"
  fi
done
wireFailed=0
for i in "${!wirePids[@]}"; do
  if ! wait "${wirePids[$i]}"; then
    wireFailed=1
    failed=1
    grep -h -A 12 'Failure\|failed:' "$build/logs/wire_visits_$i.log" | head -n 40
  fi
done
lastSeed=$(( firstSeed + visits - 1 ))
if [ "$wireFailed" -eq 0 ]; then
  echo "wire visits: seeds $firstSeed to $lastSeed, each at 25 and 24 rows in code page 437 and UTF-8 and at both told so, no fault"
else
  echo "wire visits: a visit of seeds $firstSeed to $lastSeed failed (its seed is above)"
fi
exit "$failed"
