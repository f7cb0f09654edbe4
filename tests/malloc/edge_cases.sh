#!/bin/sh
# Runs the program with the system's page size and, under the emulator, again with 64 KiB pages:
# slab sizes, descriptor-page reservations and activation limits all depend on the page size.
prog=$1
$KEST_RUN "$prog" || exit 1
case $(uname -m) in
  aarch64|arm64) exit 0 ;;
esac
qemu-aarch64 -p 65536 "$prog"
