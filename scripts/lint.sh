#!/usr/bin/env bash
# Static analysis: clang-tidy with the checks of .clang-tidy (and
# tests/.clang-tidy for the tests) and cppcheck, over the sources of the
# release build's compile_commands.json, and over fuzz/ with the fuzz
# build's when that build is there. Any finding fails. The test command
# runs this after the tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup.sh --test
[ -f build/compile_commands.json ] || cmake --preset release >/dev/null
jobs="$(nproc)"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

# Build folder, then the folder of sources to check in it.
databases=("build:src" "build:tests")
[ -f build-fuzz/compile_commands.json ] && databases+=("build-fuzz:fuzz")

failed=0
for pair in "${databases[@]}"; do
  build="${pair%%:*}" sources="${pair#*:}"
  echo "== clang-tidy $sources/"
  if ! run-clang-tidy -p "$build" -j "$jobs" -quiet "$root/$sources/" >"$log" 2>&1; then
    failed=1
    sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -vE '^(clang-tidy|[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed|Use -header-filter|Running clang-tidy)'
  fi

  echo "== cppcheck $sources/"
  if ! cppcheck --project="$build/compile_commands.json" --file-filter="$sources/*" \
    --library=googletest --library=posix --enable=warning,performance,portability \
    --inline-suppr --suppressions-list=.cppcheck-suppressions --suppress=missingIncludeSystem \
    --error-exitcode=1 -q -j "$jobs" >"$log" 2>&1; then
    failed=1
    cat "$log"
  fi
done
[ "$failed" -eq 0 ] && echo "No findings."
exit "$failed"
