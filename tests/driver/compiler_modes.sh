#!/bin/sh
# kest-cc accepts what build systems pass to a C compiler.
set -e
cc=$KEST_SYSROOT/bin/kest-cc run=$KEST_SYSROOT/bin/kest-run
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cat > a.c <<'C'
#include "b.h"
#include <stdlib.h>
int main(void) { return twice(VALUE) == 42 ? EXIT_SUCCESS : EXIT_FAILURE; }
C
mkdir inc
echo 'int twice(int);' > inc/b.h
echo 'int twice(int x) { return 2 * x; }' > b.c
# separate compilation with dependency files, then a link with libraries and linker options
$cc -O2 -g -Iinc -DVALUE=21 -MD -MF a.d -c a.c -o a.o
grep -q 'inc/b.h' a.d
$cc -fPIC -c b.c -o b.o
$cc -pthread a.o b.o -o prog1 -lm -lpthread -lrt -ldl -Wl,--gc-sections
$run ./prog1
# several sources in one call, -static spelled out
$cc -static -Iinc -DVALUE=21 a.c b.c -o prog2
$run ./prog2
# preprocessing only uses kest's headers
$cc -E -dM -x c /dev/null | grep -q '__aarch64__'
echo '#include <stdint.h>' | $cc -E -x c - | grep -q "$KEST_SYSROOT/include/stdint.h"
# the cross toolchain's C library is never linked: no symbol of its own names appears
! "${KEST_CROSS_PREFIX:-aarch64-linux-gnu-}nm" prog1 | grep -q 'GLIBC'
# a shared object links against kest
$cc -shared -fPIC b.c -o libb.so
[ -s libb.so ]
# a failing compile reports failure
! $cc -c missing.c 2>/dev/null
