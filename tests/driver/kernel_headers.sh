#!/bin/sh
# The kernel's user-space headers are in the sysroot, and a program that includes them together with
# the matching C library header compiles (warnings are errors).
set -e
cc=$KEST_SYSROOT/bin/kest-cc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
inc=$KEST_SYSROOT/include
for d in linux asm asm-generic mtd; do
  [ -d "$inc/$d" ] || { echo "missing $d/ in the sysroot"; exit 1; }
done
# kest's own headers never include the kernel's.
if grep -rlE '#[[:space:]]*include[[:space:]]*<(linux|asm|asm-generic)/' "$KEST_SOURCE/include"; then
  echo "a kest header includes a kernel header"; exit 1
fi

fails=0
try() {
  name=$1; shift
  : > t.c
  for h in "$@"; do echo "#include <$h>" >> t.c; done
  echo 'int main(void) { return 0; }' >> t.c
  for mode in "-std=gnu11" "-std=c11 -D_GNU_SOURCE" "-std=c99 -D_DEFAULT_SOURCE"; do
    # shellcheck disable=SC2086
    if ! $cc $mode -Wall -Wextra -Werror -c t.c -o t.o 2> err.txt; then
      echo "FAIL: $name ($mode)"; sed 's/^/  /' err.txt | head -20; fails=$((fails + 1))
    fi
  done
}
try "types" linux/types.h stdint.h
try "types, reverse" stdint.h linux/types.h
try "system calls" asm/unistd.h sys/syscall.h
try "system calls, reverse" sys/syscall.h asm/unistd.h
try "errno" linux/errno.h errno.h
try "ioctl" linux/ioctl.h sys/ioctl.h
try "limits" linux/limits.h limits.h
try "mtd" mtd/mtd-user.h sys/ioctl.h
try "input" linux/input.h sys/ioctl.h
try "sockets" sys/socket.h linux/netlink.h linux/rtnetlink.h
try "interfaces" sys/socket.h net/if.h linux/if.h
try "interfaces, kernel first" linux/if.h net/if.h
try "ethernet" linux/if_ether.h net/ethernet.h
try "packet" linux/if_packet.h
try "fs" linux/fs.h sys/mount.h
[ "$fails" -eq 0 ]
