#!/usr/bin/env bash
# Checks the built programs for the hardening Debian gives its packages,
# with Debian's own checker (hardening-check, from devscripts): built
# position-independent, the stack protector, the C library's checked calls,
# read-only relocations and immediate binding. What the checker cannot see
# is looked for in our own objects, the programs' and those of the libraries
# linked into them:
# - the control-flow protection: the linker keeps its mark only when every
#   object of a program has it, and Debian 12's own start-up objects
#   (crt1.o and the rest) lack it;
# - in a program linked whole (TAVORIL_STATIC), which names no library, the
#   stack protector and the checked calls: the C library in it is built with
#   its own, so the program says nothing of ours. Its position-independence
#   is read from its dynamic section.
# FORTIFIED is OFF for a build that cannot have the checked calls (one
# without the optimizer, or with the sanitizers, which check every access
# themselves); CF_PROTECTED is OFF where the compiler has no such
# protection (other processors than x86).
#   hardening_test.sh FORTIFIED CF_PROTECTED STATIC PROGRAM... -- OBJECT-OR-LIBRARY...
set -euo pipefail
on() { case "$1" in ON | TRUE | 1) return 0 ;; *) return 1 ;; esac; }
fortified=$1 cf_protected=$2 static=$3
shift 3
programs=()
while [ "$1" != -- ]; do programs+=("$1"); shift; done
shift
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
command -v hardening-check >/dev/null ||
  { echo "FAILED: hardening-check is not here (scripts/setup.sh --test installs devscripts)" >&2; exit 1; }

skip=(--nocfprotection)
on "$fortified" || skip+=(--nofortify)
on "$static" && skip+=(--nopie --nostackprotector --nofortify)
for program in "${programs[@]}"; do
  hardening-check "${skip[@]}" "$program" || fail "$(basename "$program") is not hardened"
  if on "$static"; then
    readelf -dW "$program" | grep -q 'FLAGS_1.*PIE' || fail "$(basename "$program") is not position-independent"
  fi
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
if on "$static"; then
  calls=$(nm -u "$@" 2>/dev/null | awk '{print $2}' | sort -u)
  grep -qx '__stack_chk_fail' <<<"$calls" || fail "no object of ours has the stack protector"
  if on "$fortified"; then
    grep -q '^__.*_chk$' <<<"$(grep -vx '__stack_chk_fail' <<<"$calls")" || fail "no object of ours makes a checked call"
  fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "The programs and their objects have every hardening the build gives."
