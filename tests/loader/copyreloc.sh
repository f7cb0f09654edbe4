#!/bin/sh
# Copy relocations and canonical PLT addresses: a program built without position independence
# copies a library's data into itself (the library then uses the copy) and uses its PLT entry as
# the address of a library function, which every module then sees.
. "$(dirname "$0")/cases/common.sh"
shlib libdata.so copy_data.c
shlib libother.so copy_other.c -L. -ldata
kcc -I"$cases" -fno-pic -no-pie "$cases/copy_prog.c" -o prog -L. -ldata -lother -Wl,-rpath,"$work"
relocs=$($readelf -rW prog)
for what in 'R_AARCH64_COPY.*shared_counter' 'R_AARCH64_COPY.*shared_table' 'R_AARCH64_COPY.*shared_text'; do
  echo "$relocs" | grep -q "$what" || fail "the program has no $what relocation"
done
$readelf -sW --dyn-syms prog | grep -E 'UND lib_function$' | grep -qv ' 0000000000000000 ' ||
  fail "lib_function has no canonical PLT address in the program"
capture r "$KEST_RUN" ./prog
check_eq "$r_out" "ok" "copy relocations and canonical addresses"
check_eq "$r_status" 0 "status"
finish
