#!/usr/bin/env bash
# Makes the Debian package with CPack from the build folder and checks what
# it holds: the programs, the manual pages, the papers and the samples, its
# name and maintainer, the C library it depends on as the programs name it,
# and nothing of the tests nor an override of lintian's; then lintian must
# find no error in it and nothing of the programs' hardening (but the
# checked calls where FORTIFIED is OFF: a build without the optimizer, or
# with the sanitizers, has none). Skipped (77) without dpkg-deb.
#   debian_package_test.sh CPACK BUILD-FOLDER FORTIFIED
set -euo pipefail
cpack=$1 build=$2 fortified=$3
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is not here: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
package=$(find "$work" -maxdepth 1 -name 'tavoril_*.deb' | head -n 1)
[ -n "$package" ] || { echo "FAILED: cpack made no tavoril_*.deb" >&2; exit 1; }

listing=$(dpkg-deb -c "$package")
contents=$(awk '{print $NF}' <<<"$listing")
for path in ./usr/bin/tavoril ./usr/bin/tavjoin ./usr/share/man/man1/tavoril.1.gz \
            ./usr/share/man/man1/tavjoin.1.gz ./usr/share/doc/tavoril/README.md \
            ./usr/share/doc/tavoril/copyright ./usr/share/doc/tavoril/changelog.gz \
            ./usr/share/doc/tavoril/docs/sysop-guide.md ./usr/share/doc/tavoril/examples/TAVORIL.CFG \
            ./usr/share/doc/tavoril/examples/DOOR.SYS ./usr/share/doc/tavoril/examples/NEWUSER.DAT \
            ./usr/share/doc/tavoril/examples/tavoril-node; do
  grep -qxF "$path" <<<"$contents" || fail "$path is not in the package"
done
if grep -q 'tavoril_tests\|tavoril_e2e\|gtest\|/include/' <<<"$contents"; then
  fail "test programs or headers are in the package"
fi
if grep -q '/lintian/' <<<"$contents"; then
  fail "the package holds a lintian override"
fi
grep -q -- '^-rwxr-xr-x root/root .* ./usr/bin/tavoril$' <<<"$listing" ||
  fail "usr/bin/tavoril is not a program owned by root"

[ "$(dpkg-deb -f "$package" Package)" = tavoril ] || fail "the package is not named tavoril"
[ -n "$(dpkg-deb -f "$package" Maintainer)" ] || fail "the package names no maintainer"
[ -n "$(dpkg-deb -f "$package" Description)" ] || fail "the package has no description"
# The package depends on what its programs load, as dpkg-shlibdeps names
# it: the C library (libc6) for the release programs, and libtelnet2,
# which they open for a caller's socket; nothing for programs linked whole
# (TAVORIL_STATIC).
dpkg-deb -x "$package" "$work/root"
depends=$(dpkg-deb -f "$package" Depends)
if readelf -d "$work/root/usr/bin/tavoril" "$work/root/usr/bin/tavjoin" | grep -q NEEDED; then
  if command -v dpkg-shlibdeps >/dev/null; then
    grep -q 'libc6' <<<"$depends" || fail "the package does not depend on the C library its programs load"
  fi
  grep -qw 'libtelnet2' <<<"$depends" || fail "the package does not depend on libtelnet2: $depends"
elif grep -q 'lib' <<<"$depends"; then
  fail "the package depends on a library its programs do not load: $depends"
fi

# Lintian knows Debian's rules (copyright, compressed pages, changelog,
# modes, the hardening of the programs); any error fails, and so does any
# finding on hardening however slight; its warnings are shown.
if command -v lintian >/dev/null; then
  lintian --display-info --fail-on error "$package" >"$work/lintian.log" 2>&1 || fail "lintian found errors"
  grep -E '^[EW]: ' "$work/lintian.log" >&2 || true
  unfortified='^$'
  case "$fortified" in ON | TRUE | 1) ;; *) unfortified='hardening-no-fortify-functions' ;; esac
  if grep -E '^[EWI]: .*hardening-' "$work/lintian.log" | grep -v -e "$unfortified" >&2; then
    fail "lintian finds the programs not hardened"
  fi
else
  fail "lintian is not here (scripts/setup.sh --test installs it)"
fi

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$package") holds the programs, pages and papers, and lintian finds no error."
