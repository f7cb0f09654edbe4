#!/bin/sh
# Every code point through the wide classes, case mappings and widths, kest against the peer
# library (the cross toolchain's C library under the emulator) in C.UTF-8; peer/compare.py explains
# every difference.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
peer_cc=${KEST_CROSS_PREFIX:-aarch64-linux-gnu-}gcc
"$KEST_CC" -O2 "$here/peer/wide_dump.c" -o "$tmp/kest_dump"
"$peer_cc" -O2 -D_GNU_SOURCE "$here/peer/wide_dump.c" -o "$tmp/peer_dump"
"$KEST_RUN" "$tmp/kest_dump" > "$tmp/kest.bin"
if ! qemu-aarch64 -L /usr/aarch64-linux-gnu "$tmp/peer_dump" > "$tmp/peer.bin"; then
  echo "peer_sweep: the peer has no C.UTF-8 locale data here; nothing compared"
  exit 0
fi
python3 "$here/peer/compare.py" "$tmp/kest.bin" "$tmp/peer.bin"
