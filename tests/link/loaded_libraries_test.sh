#!/bin/sh
# What each program loads at its start: "none", no shared library at all,
# or "system", the C library (libc.so.6 and, for what it exports itself,
# the loader) as Debian ships and mends it, and nothing else: no maths
# library, no shared C++ runtime, no libtelnet (opened only for a caller's
# socket).
#   loaded_libraries_test.sh none|system PROGRAM...
expected=$1
shift
failures=0
for program in "$@"; do
  needed=$(readelf -dW "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | tr '\n' ' ')
  case "$expected" in
    none) [ -z "$needed" ] ;;
    system)
      case " $needed" in *" libc.so.6 "*) ;; *) false ;; esac &&
        [ -z "$(echo "$needed" | tr ' ' '\n' |
          grep -v -e '^libc\.so\.6$' -e '^ld-linux.*\.so\.[0-9]*$' -e '^$')" ] ;;
  esac || {
    echo "FAILED: $(basename "$program") loads [${needed% }], not $expected alone" >&2
    failures=$((failures + 1))
  }
done
[ "$failures" -eq 0 ] || exit 1
echo "The programs load the $expected libraries alone."
