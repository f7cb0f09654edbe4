#!/bin/sh
# The runtime tests built as fixed-address programs: their references to the library's variables
# (environ and its aliases, __progname, __stack_chk_guard) become copy relocations, which the
# library's own code must then use.
. "$(dirname "$0")/cases/common.sh"
for src in "$KEST_SOURCE"/tests/runtime/*.c; do
  name=$(basename "$src" .c)
  kcc -fno-pie -no-pie -I"$KEST_SOURCE/tests/support" "$src" -o "$name"
  capture r "$KEST_RUN" "./$name"
  check_eq "$r_status" 0 "$name as a fixed-address program"
  [ "$r_status" = 0 ] || echo "$r_err" >&2
done
$readelf -rW start | grep -q 'R_AARCH64_COPY.*__environ' || fail "start has no copy relocation of __environ"
finish
