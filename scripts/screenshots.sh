#!/usr/bin/env bash
# Renders the README's pictures from the programs' real screens: builds the
# programs, drives them through the main screens on the demo data in a
# pseudo-terminal (build/bin/tavoril_screens), and turns each screen, in
# code page 437, into a PNG with ansilove in docs/images/.
#   scripts/screenshots.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup.sh --screenshots
cmake --preset release >/dev/null
echo "Building the programs and the screen capture in build/"
cmake --build --preset release -j "$(nproc)" --target tavoril tavjoin tavoril_screens >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bin/tavoril_screens "$work" >/dev/null
mkdir -p docs/images
for screen in "$work"/*.ans; do
  name=$(basename "${screen%.ans}")
  ansilove -q -o "docs/images/$name.png" "$screen" >/dev/null
  echo "docs/images/$name.png"
done
