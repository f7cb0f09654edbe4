#!/bin/sh
# Runs the test on the default processor and, under the emulator, also as processors with other
# cache-block sizes for memset's DC ZVA path: 64 bytes (cortex-a57) and 256 bytes (a64fx); the
# emulator's default processor reports 512. The emulator reads QEMU_CPU; a native run ignores it.
prog=$1
$KEST_RUN "$prog" || exit 1
case $(uname -m) in
  aarch64|arm64) exit 0 ;;
esac
for cpu in cortex-a57 a64fx; do
  QEMU_CPU=$cpu $KEST_RUN "$prog" || { echo "memcpy_memset: failed as $cpu"; exit 1; }
done
