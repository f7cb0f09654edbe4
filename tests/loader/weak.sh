#!/bin/sh
# Weak symbols: undefined weak references nobody defines are 0 without any message, in the
# program (position-independent or not) and in libraries; a weak definition found first wins over
# a later strong one.
. "$(dirname "$0")/cases/common.sh"
shlib libwfirst.so weak_first.c
shlib libwsecond.so weak_second.c
shlib libwlib.so weak_lib.c
for mode in -pie -no-pie; do
  kcc -I"$cases" $mode "$cases/weak_prog.c" -o prog -L. -lwfirst -lwsecond -lwlib -Wl,-rpath,"$work" -rdynamic
  capture r "$KEST_RUN" ./prog
  check_eq "$r_out" "f0 d0 lib0 5 1" "weak symbols ($mode)"
  check_eq "$r_status:$r_err" "0:" "weak symbols ($mode): no messages"
done
kcc -I"$cases" "$cases/weak_prog.c" -o prog2 -L. -lwsecond -lwfirst -lwlib -Wl,-rpath,"$work" -rdynamic
check_eq "$("$KEST_RUN" ./prog2)" "f0 d0 lib0 5 2" "the strong definition found first"
finish
