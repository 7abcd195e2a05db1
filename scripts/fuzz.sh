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
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${1:-20}"
case "$seconds" in '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [seconds per target]" >&2; exit 2 ;; esac

scripts/setup.sh --test
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >/dev/null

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
exit "$failed"
