#!/bin/sh
# A CMake project takes kest-cc as its C compiler, and kest-run as the emulator of its tests.
set -e
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -G Ninja -S "$KEST_SOURCE/examples/cmake" -B "$work" -DCMAKE_C_COMPILER="$KEST_SYSROOT/bin/kest-cc" \
  -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64 \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$KEST_SYSROOT/bin/kest-run" >/dev/null
cmake --build "$work" >/dev/null
out=$("$KEST_SYSROOT/bin/kest-run" "$work/example")
[ "$out" = "greetings from a CMake project" ] || { echo "unexpected output: $out"; exit 1; }
(cd "$work" && ctest >/dev/null)
