#!/usr/bin/env bash
# Sets up and builds the door, makes a demo folder in the build tree with a
# configuration, a drop file and a few sample profiles, and starts the door
# in it as a caller. Any arguments replace the caller's alias:
#   scripts/demo.sh              a known caller (ROVER)
#   scripts/demo.sh NEWBIE       a new caller
#   scripts/demo.sh QZMB         the SYSOP, by the default SYSOP password
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup.sh
cmake --preset release >/dev/null
echo "Building tavoril and tavjoin in build/ (about 16 seconds the first time)"
cmake --build --preset release -j "$(nproc)" --target tavoril tavjoin >/dev/null

demo="$root/build/demo"
rm -rf "$demo"
mkdir -p "$demo"
cp -r "$root/scripts/demo-files/." "$demo/"
# The drop-file path must be a full path; point it into the demo folder.
{ printf '%s\r\n' "$demo/DOOR.SYS"; tail -n +2 "$root/scripts/demo-files/TAVORIL.CFG"; } >"$demo/TAVORIL.CFG"
chmod 600 "$demo/TAVORIL.CFG"

cd "$demo"
[ $# -gt 0 ] || set -- ROVER
# The door speaks code page 437; on a UTF-8 terminal it is told to send
# its screens as UTF-8 (it reads UTF-8 keys either way).
if locale charmap 2>/dev/null | grep -qi utf-8; then
  export TAVORIL_UTF8=1
fi
exec "$root/build/bin/tavoril" "$@"
