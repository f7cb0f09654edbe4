#!/bin/sh
# An installation into another prefix is self-contained: its kest-cc uses its own headers and
# libraries, and the programs it builds run.
set -e
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$KEST_BUILD" --prefix "$prefix/kest" >/dev/null
for f in bin/kest-cc bin/kest-run bin/ldd lib/libc.a lib/libc.so lib/crt1.o lib/Scrt1.o lib/crti.o lib/crtn.o \
         lib/libm.a lib/libpthread.a include/stdlib.h; do
  [ -e "$prefix/kest/$f" ] || { echo "missing $f"; exit 1; }
done
printf '#include <stdlib.h>\nint main(void) { return getenv("PATH") ? EXIT_SUCCESS : EXIT_FAILURE; }\n' > "$prefix/t.c"
"$prefix/kest/bin/kest-cc" -v "$prefix/t.c" -o "$prefix/t" 2> "$prefix/log"
# Every kest file the link used comes from the new prefix.
grep -q "$prefix/kest/lib/Scrt1.o" "$prefix/log"
grep -q -- "--dynamic-linker=$prefix/kest/lib/libc.so" "$prefix/log"
grep -q "$prefix/kest/include" "$prefix/log"
! grep -q "$KEST_SYSROOT" "$prefix/log"
"$prefix/kest/bin/kest-run" "$prefix/t"
# and so does a static one
"$prefix/kest/bin/kest-cc" -static -v "$prefix/t.c" -o "$prefix/ts" 2> "$prefix/log"
grep -q "$prefix/kest/lib/crt1.o" "$prefix/log"
"$prefix/kest/bin/kest-run" "$prefix/ts"
