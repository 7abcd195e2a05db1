#!/usr/bin/env bash
# Checks the built programs for the hardening Debian gives its packages,
# with Debian's own checker (hardening-check, from devscripts): built
# position-independent, the stack protector, the C library's checked calls
# (FORTIFIED is OFF for a build that cannot have them: one without the
# optimizer, or with the sanitizers, which check every access themselves),
# read-only relocations and immediate binding.
# The control-flow protection is marked in every object the compiler makes
# with -fcf-protection; the linker keeps the mark only when every object
# of the program has it, and Debian 12's own start-up objects (crt1.o and
# the rest) lack it. So it is looked for in each of our objects, the
# programs' own and those in the libraries linked into them.
# CF_PROTECTED is OFF where the compiler has no such protection (other
# processors than x86).
#   hardening_test.sh FORTIFIED CF_PROTECTED PROGRAM... -- OBJECT-OR-LIBRARY...
set -euo pipefail
on() { case "$1" in ON | TRUE | 1) return 0 ;; *) return 1 ;; esac; }
fortified=$1 cf_protected=$2
shift 2
programs=()
while [ "$1" != -- ]; do programs+=("$1"); shift; done
shift
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
command -v hardening-check >/dev/null ||
  { echo "FAILED: hardening-check is not here (scripts/setup.sh --test installs devscripts)" >&2; exit 1; }

skip=(--nocfprotection)
on "$fortified" || skip+=(--nofortify)
for program in "${programs[@]}"; do
  hardening-check "${skip[@]}" "$program" || fail "$(basename "$program") is not hardened"
done

# Given several files, readelf -n names each object ("File: lib.a(x.o)")
# before its notes.
if on "$cf_protected"; then
  unmarked=$(readelf -nW "$@" | awk '
    /^File: / { if (name != "" && !marked) print name; name = $2; marked = 0 }
    /x86 feature: IBT, SHSTK/ { marked = 1 }
    END { if (name != "" && !marked) print name }')
  [ -z "$unmarked" ] || fail "objects built without -fcf-protection: $unmarked"
fi

[ "$failures" -eq 0 ] || exit 1
echo "The programs and their objects have every hardening the build gives."
