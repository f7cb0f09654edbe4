#!/bin/sh
# scanf against the peer C library: 20,000 random cases built from one source with kest and with
# the cross toolchain, their outputs compared; every difference must be one of the classes that
# compare_scanf.py explains (where the peer departs from the rule kest follows).
set -e
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$here/differential/scanf_random.c
$KEST_CC -O2 "$src" -o "$work/kest"
"${KEST_CROSS_PREFIX:-aarch64-linux-gnu-}gcc" -O2 "$src" -o "$work/peer"
$KEST_RUN "$work/kest" > "$work/kest.txt"
qemu-aarch64 -L /usr/aarch64-linux-gnu "$work/peer" > "$work/peer.txt"
python3 "$here/differential/compare_scanf.py" "$work/kest.txt" "$work/peer.txt"
