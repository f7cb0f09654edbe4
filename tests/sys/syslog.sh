#!/bin/sh
# Runs the system-log test in a mount namespace of its own whose /dev is a fresh tmpfs holding
# the devices the test needs and an empty /dev/console, so that the test can bind its own log
# receiver at /dev/log and put a pseudo-terminal over the console. Nothing outside changes.
prog=$1
if [ -z "${KEST_SYSLOG_NAMESPACE:-}" ]; then
  if [ "$(id -u)" = 0 ]; then set -- unshare -m; else set -- unshare -Urm; fi
  KEST_SYSLOG_NAMESPACE=1 exec "$@" sh "$0" "$prog"
fi
set -eu
mount --make-rprivate /
keep=$(mktemp -d)
trap 'umount -l "$keep" 2>/dev/null; rmdir "$keep"' EXIT
mount --rbind /dev "$keep"
mount -t tmpfs -o mode=755 tmpfs /dev
for node in null zero full random urandom tty; do
  [ -e "$keep/$node" ] || continue
  : > "/dev/$node"
  mount --bind "$keep/$node" "/dev/$node"
done
for dir in pts shm; do
  [ -d "$keep/$dir" ] || continue
  mkdir "/dev/$dir"
  mount --rbind "$keep/$dir" "/dev/$dir"
done
ln -s /proc/self/fd /dev/fd
# A bound copy of the multiplexer would look for its terminals beside the original: use the
# pseudo-terminal file system's own.
ln -s pts/ptmx /dev/ptmx
: > /dev/console
"$KEST_RUN" "$prog"
