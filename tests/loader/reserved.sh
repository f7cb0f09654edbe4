#!/bin/sh
# The names of the traditional separate libraries resolve to this library: a program needing
# libm.so.6, libpthread.so.0 and the others runs with no such files anywhere, and a listing shows
# each name once, as the library itself. Other names (libcrypt.so.1) are searched for normally.
. "$(dirname "$0")/cases/common.sh"
names="libc.so.6 libm.so.6 libpthread.so.0 libdl.so.2 librt.so.1 libutil.so.1 libxnet.so"
mkdir stubs
links=
for n in $names libcrypt.so.1; do
  echo 'int unused_stub_function(void) { return 0; }' > stub.c
  kcc -shared -fPIC stub.c -o "stubs/$n" -Wl,-soname,"$n"
done
for n in $names; do links="$links stubs/$n"; done
echo 'int uses_twice(void) { return 0; }' > twice.c
kcc -shared -fPIC twice.c -o libtwice.so -Wl,--no-as-needed $links
printf '#include <stdlib.h>\nint uses_twice(void);\nint main(void) { return uses_twice() + (getenv("PATH") ? 0 : 1); }\n' > prog.c
kcc prog.c -o prog -Wl,--no-as-needed $links -L. -ltwice -Wl,-rpath,"$work"
rm -r stubs
for n in $names; do
  $readelf -d prog | grep -q "NEEDED.*\[$n\]" || fail "the program does not need $n"
done

capture r "$KEST_RUN" ./prog
check_eq "$r_status:$r_err" "0:" "reserved names load the library itself"
capture r "$KEST_RUN" "$KEST_SYSROOT/bin/ldd" ./prog
check_eq "$r_status" 0 "listing status"
for n in $names; do
  check_eq "$(echo "$r_out" | grep -c "^	$n => $interp (0x")" 1 "$n listed once as the library itself"
done
# libc.so.6 and libc.so are one stem: only the first name seen is listed.
check_eq "$(echo "$r_out" | grep -c "^	libc\.so")" 1 "one line for the stem c"
check_eq "$(echo "$r_out" | grep -c "libtwice.so => $work/libtwice.so")" 1 "libtwice listed"

kcc -shared -fPIC twice.c -o libcrypt.so.1
printf 'int uses_twice(void);\nint main(void) { return uses_twice(); }\n' > crypt.c
kcc crypt.c -o cryptprog -L. -l:libcrypt.so.1 -Wl,-rpath,"$work"
$readelf -d cryptprog | grep -q "NEEDED.*\[libcrypt.so.1\]" || fail "cryptprog does not need libcrypt.so.1"
capture r "$KEST_RUN" "$KEST_SYSROOT/bin/ldd" ./cryptprog
check_eq "$(echo "$r_out" | grep -c "libcrypt.so.1 => $work/libcrypt.so.1")" 1 "libcrypt.so.1 is searched for"

# A library that is another C library (it defines both __libc_start_main and stdin) is replaced
# by this one.
cat > fakec.c <<'C'
int __libc_start_main(void) { return 0; }
int stdin;
int fake_marker(void) { return 1; }
C
kcc -shared -fPIC fakec.c -o libfakec.so -Wl,-soname,libfakec.so
printf '#include <unistd.h>\nint fake_marker(void) __attribute__((weak));\nint main(void) { write(1, fake_marker ? "other" : "replaced", fake_marker ? 5 : 8); return 0; }\n' > fake.c
kcc -w fake.c -o fakeprog -L. -Wl,--no-as-needed -lfakec -Wl,-rpath,"$work"
capture r "$KEST_RUN" ./fakeprog
check_eq "$r_out:$r_status:$r_err" "replaced:0:" "another C library is replaced by this one"
finish
