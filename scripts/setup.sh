#!/usr/bin/env bash
# Makes sure the Debian packages the build and the tests need are present.
# As root it installs what is missing; otherwise it prints the line to run.
set -euo pipefail

packages=(cmake g++ make pkg-config libgtest-dev libvterm-dev)
# dpkg-dev names the libraries the Debian package depends on.
# The sanitizer build compiles the benchmarks too, so they keep building.
[ "${1:-}" = "--test" ] && packages+=(clang libclang-rt-14-dev clang-tidy cppcheck dpkg-dev libbenchmark-dev)
[ "${1:-}" = "--bench" ] && packages+=(libbenchmark-dev)
[ "${1:-}" = "--screenshots" ] && packages+=(ansilove)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null ||
    { apt-get update >/dev/null && apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; }
else
  echo "Tavoril needs these Debian packages. Install them with:"
  echo
  echo "  sudo apt-get install -y ${missing[*]}"
  echo
  echo "then run this command again."
  exit 1
fi
