#!/usr/bin/env bash
# Runs the README's test command on a fresh machine: builds a minimal
# Debian 12 root from this machine's own package sources, clones the
# current commit into it (so only committed files count), and runs
# scripts/test.sh there as root, which must install everything it needs
# itself. The root is unmounted and removed however the run ends.
# Run it as root; CI runs the test command through it.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
[ "$(id -u)" -eq 0 ] || { echo "Run this as root: $0" >&2; exit 2; }
"$repo/scripts/setup.sh" --fresh-root

commit="$(git -C "$repo" rev-parse HEAD)"
[ -z "$(git -C "$repo" status --porcelain)" ] ||
  echo "Uncommitted changes are not tested: the fresh root gets commit $commit."

# This machine's sources when they are for Debian 12; the default mirror
# otherwise.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && grep -q '^[^#]*bookworm' "$file" && sources+=("$file")
done
proxy="$(apt-config dump --format '%v' Acquire::http::Proxy)"

fresh="$(mktemp -d "${TMPDIR:-/var/tmp}/tavoril-fresh-root.XXXXXX")"
system="$fresh/root"

# The long steps run in the background, so a signal to this script ends
# the run at once rather than after them.
child=
run() { "$@" & child=$!; wait "$child"; child=; }

# Leaves nothing behind: ends what still runs in the root, unmounts it,
# and removes it only once nothing of it is mounted any more. mmdebstrap
# is asked to stop and waited for: it unmounts what it mounted itself.
mounted() { awk -v top="$system" '$5 == top || index($5, top "/") == 1 {print $5}' /proc/self/mountinfo; }
cleanup() {
  local status=$? pid point
  trap - EXIT INT TERM HUP
  [ -z "$child" ] || kill -TERM "$child" 2>/dev/null || true
  for pid in /proc/[0-9]*; do
    [ "$(readlink "$pid/root" 2>/dev/null)" = "$system" ] && kill -KILL "${pid#/proc/}" 2>/dev/null
  done
  [ -z "$child" ] || wait "$child" 2>/dev/null || true
  echo "== removing the fresh root"
  for point in $(mounted | sort -r); do
    umount "$point" || umount -l "$point" || true
  done
  if [ -n "$(mounted)" ]; then
    echo "Still mounted, so not removed: $fresh" >&2
  else
    rm -rf --one-file-system "$fresh"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

started=$SECONDS
echo "== fresh Debian 12 root in $system"
run mmdebstrap --variant=minbase --mode=root --quiet ${proxy:+--aptopt="Acquire::http::Proxy \"$proxy\""} \
  bookworm "$system" "${sources[@]}"

# What a running Debian system has: /proc, /sys, the usual devices,
# pseudo-terminals of its own and a memory file system on /dev/shm; /tmp
# is the root's own folder, on disk as on a default Debian 12.
mount -t proc proc "$system/proc"
mount -t sysfs -o ro sysfs "$system/sys"
mount -t tmpfs -o mode=755,nosuid tmpfs "$system/dev"
for device in null zero full random urandom tty; do
  touch "$system/dev/$device"
  mount --bind "/dev/$device" "$system/dev/$device"
done
mkdir "$system/dev/pts" "$system/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$system/dev/pts"
ln -s pts/ptmx "$system/dev/ptmx"
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$system/dev/shm"
ln -s /proc/self/fd "$system/dev/fd"
ln -s /proc/self/fd/0 "$system/dev/stdin"
ln -s /proc/self/fd/1 "$system/dev/stdout"
ln -s /proc/self/fd/2 "$system/dev/stderr"

echo "== clone of $commit"
git clone --quiet "$repo" "$system/root/tavoril"
git -C "$system/root/tavoril" -c advice.detachedHead=false checkout --quiet "$commit"

echo "== scripts/test.sh in the fresh root"
run chroot "$system" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  /bin/bash -c 'cd /root/tavoril && scripts/test.sh'
echo "The fresh root passed the test command in $((SECONDS - started)) s."
