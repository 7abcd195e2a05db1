#!/usr/bin/env bash
# Installs the build into a temporary prefix, as a SYSOP's `cmake --install`
# does, checks that the manual pages, the documentation and the samples are
# there, and runs the INSTALLED programs in an empty folder the way a SYSOP
# starts out: the report for a missing configuration, /INSTALL, /CONFIG to
# the sample drop file, a visit, tavjoin for the known caller, and the visit
# through tavoril-node that the guide's check of a new setup runs.
#   installed_programs_test.sh CMAKE BUILD-FOLDER
set -euo pipefail
cmake=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
prefix=$work/prefix
doc=$prefix/share/doc/tavoril
for file in bin/tavoril bin/tavjoin; do
  [ -x "$prefix/$file" ] || fail "$file is not installed as a program"
done
for file in share/man/man1/tavoril.1.gz share/man/man1/tavjoin.1.gz share/doc/tavoril/README.md \
            share/doc/tavoril/docs/sysop-guide.md share/doc/tavoril/examples/TAVORIL.CFG \
            share/doc/tavoril/examples/DOOR.SYS share/doc/tavoril/examples/TAVUSERS.DAT \
            share/doc/tavoril/examples/NEWUSER.DAT; do
  [ -s "$prefix/$file" ] || fail "$file is missing"
done
[ -x "$doc/examples/tavoril-node" ] || fail "examples/tavoril-node is not a program"
for page in tavoril tavjoin; do
  source=$(gzip -dc "$prefix/share/man/man1/$page.1.gz")
  grep -q "^\.SH NAME" <<<"$source" || fail "$page.1 has no NAME section"
  if command -v groff >/dev/null; then
    warnings=$(groff -man -ww -z -Tutf8 2>&1 <<<"$source")
    [ -z "$warnings" ] || fail "$page.1: $warnings"
  fi
done
# Every picture the README shows is installed beside it.
for picture in $(grep -o 'docs/images/[a-z0-9_-]*\.png' "$doc/README.md" | sort -u); do
  [ -s "$doc/$picture" ] || fail "$picture, shown in the README, is not installed"
done

tavoril=$prefix/bin/tavoril tavjoin=$prefix/bin/tavjoin
data=$work/data
mkdir "$data"
cd "$data"

status=0
output=$("$tavoril" ROVER </dev/null) || status=$?
[ "$status" -eq 53 ] || fail "a start without TAVORIL.CFG ended with $status, not 53"
grep -aq "Error 53 at pgm-ctr:" <<<"$output" || fail "no report for the missing TAVORIL.CFG"
grep -q ": Error 53 at pgm-ctr: readConfig\$" TAVORIL.LOG || fail "the failed start logged no report"
rm TAVORIL.LOG
[ -z "$(ls -A)" ] || fail "the failed start wrote files"

# Keys come typed ahead: X leaves the summary, Enter the pause, y confirms.
status=0
output=$(printf 'x\ry\r' | "$tavoril" /INSTALL) || status=$?
[ "$status" -eq 0 ] || fail "/INSTALL ended with $status"
grep -aq "Files successfully installed!" <<<"$output" || fail "/INSTALL did not finish"
[ "$(head -n 1 TAVUSERS.DAT)" = $' 1 \r' ] || fail "/INSTALL wrote no one-profile database"

cp "$doc/examples/DOOR.SYS" .
status=0
# The folder is set up now: the installer's password comes first.
printf 'QZMB\r1y\r%s\ry\rx\r' "$data/DOOR.SYS" | "$tavoril" /CONFIG >/dev/null || status=$?
[ "$status" -eq 0 ] || fail "/CONFIG ended with $status"
[ "$(head -n 1 TAVORIL.CFG)" = "$data/DOOR.SYS"$'\r' ] || fail "/CONFIG did not set the drop-file path"

status=0
output=$(printf 'X' | "$tavoril" ROVER) || status=$?
[ "$status" -eq 0 ] || fail "the visit ended with $status"
grep -aq "Returning to the BBS" <<<"$output" || fail "the visit did not leave through the exit"
[ "$(head -n 1 TAVUSERS.DAT)" = $' 2 \r' ] || fail "the new caller's profile was not saved"
grep -aq $'^ROVER\r$' TAVUSERS.DAT || fail "the new caller's profile has not his alias"

status=0
output=$("$tavjoin" ROVER </dev/null) || status=$?
[ "$status" -eq 0 ] || fail "tavjoin for a known caller ended with $status"
[ -z "$output" ] || fail "tavjoin showed something to a known caller"

# The guide's check of a new setup: the door run once by hand through the
# installed tavoril-node, the alias from line 36 of the sample drop file.
status=0
printf 'QZMB\r1y\r/dev/fd/3\ry\rx\r' | "$tavoril" /CONFIG >/dev/null || status=$?
[ "$status" -eq 0 ] || fail "/CONFIG to /dev/fd/3 ended with $status"
status=0
output=$(printf 'X' | "$doc/examples/tavoril-node" --alias-line 36 "$data" "$doc/examples/DOOR.SYS" "$tavoril") ||
  status=$?
[ "$status" -eq 0 ] || fail "the door through tavoril-node ended with $status"
grep -aq "Returning to the BBS" <<<"$output" || fail "the visit through tavoril-node did not leave through the exit"
[ "$(head -n 1 TAVUSERS.DAT)" = $' 2 \r' ] || fail "tavoril-node's visit did not find ROVER by line 36"

[ "$failures" -eq 0 ] || exit 1
echo "The installed programs, pages and papers are in place and work."
