#!/usr/bin/env bash
# Makes sure the Debian packages the build and the tests need are present.
# As root it installs what is missing (fetching the package lists first when
# they are missing or do not know a package); otherwise it prints the line
# to run as root.
#   scripts/setup.sh                the build, and the Debian package
#   scripts/setup.sh --test         and everything the test command runs
#   scripts/setup.sh --bench        and the benchmark library and valgrind
#   scripts/setup.sh --screenshots  and the screen renderer
#   scripts/setup.sh --fresh-root   only what builds a fresh Debian root
set -euo pipefail

# The screen tests use gmock; CPack needs file to make the Debian package,
# and dpkg-dev to name the libraries it depends on. libtelnet speaks telnet
# on a caller's own socket; a whole-static build (TAVORIL_STATIC) links its
# static library, which needs zlib's. The identities file's digest is
# xxHash's, taken from its header alone. The test command checks the
# package with lintian and the programs' hardening with devscripts'
# hardening-check; the benchmarks count instructions with valgrind.
packages=(cmake g++ make pkg-config libtelnet-dev zlib1g-dev libxxhash-dev libgtest-dev libgmock-dev
          libvterm-dev file dpkg-dev)
case "${1:-}" in
  # The sanitizer build compiles the benchmarks too, so they keep building.
  --test) packages+=(clang libclang-rt-14-dev clang-tidy cppcheck libbenchmark-dev lintian devscripts) ;;
  --bench) packages+=(libbenchmark-dev valgrind) ;;
  --screenshots) packages+=(ansilove) ;;
  --fresh-root) packages=(mmdebstrap) ;;
  '') ;;
  *) echo "usage: scripts/setup.sh [--test | --bench | --screenshots | --fresh-root]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Tavoril needs these Debian packages. Install them as root with:"
  echo
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
  echo
  echo "then run this command again."
  exit 1
fi

# A package the lists do not know (none fetched yet, or older than the
# archive) needs fresh lists before apt can install it.
unknown() {
  local p
  for p in "${missing[@]}"; do
    apt-cache show --no-all-versions "$p" >/dev/null 2>&1 || return 0
  done
  return 1
}
export DEBIAN_FRONTEND=noninteractive
if unknown; then
  echo "Fetching the package lists (apt-get update)"
  apt-get -q update
fi
echo "Installing ${missing[*]}"
# Lists that know a package can still be too old to fetch it.
apt-get -q install -y --no-install-recommends "${missing[@]}" || {
  echo "Fetching fresh package lists (apt-get update) and trying again"
  apt-get -q update && apt-get -q install -y --no-install-recommends "${missing[@]}"
}
