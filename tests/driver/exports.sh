#!/bin/sh
# libc.so exports only C names that the sources marked public; no internal C++ symbol leaks, and
# libc.a defines every symbol libc.so exports except the program interpreter's stages.
set -e
readelf=${KEST_CROSS_PREFIX:-aarch64-linux-gnu-}readelf
nm=${KEST_CROSS_PREFIX:-aarch64-linux-gnu-}nm
lib=$KEST_SYSROOT/lib
exports=$($readelf --dyn-syms -W "$lib/libc.so" | awk '$5 ~ /GLOBAL|WEAK/ && $7 != "UND" {print $8}' | sort -u)
[ -n "$exports" ]
if echo "$exports" | grep -E '^_Z'; then echo "C++ symbols exported"; exit 1; fi
for s in __libc_start_main exit atexit __errno_location strerror_r __xpg_strerror_r environ __environ \
         stdin stdout stderr __progname program_invocation_name __stack_chk_guard malloc free; do
  echo "$exports" | grep -qx "$s" || { echo "not exported: $s"; exit 1; }
done
static=$($nm -g --defined-only "$lib/libc.a" 2>/dev/null | awk 'NF == 3 {print $3}' | sort -u)
# The program interpreter's own stages exist only in libc.so.
interpreter_only='^(__dls2b|__dls3)$'
missing=$(echo "$exports" | grep -Ev "$interpreter_only" | while read -r s; do echo "$static" | grep -qx "$s" || echo "$s"; done)
[ -z "$missing" ] || { echo "in libc.so but not libc.a: $missing"; exit 1; }
