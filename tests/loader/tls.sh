#!/bin/sh
# Thread-local storage of the program and of libraries using every access model that leaves a
# dynamic relocation: initial-exec (TPREL), descriptors (TLSDESC) and the traditional dialect
# (DTPMOD/DTPREL through __tls_get_addr); initial values, alignment, and a static TLS area too big
# for the built-in one.
. "$(dirname "$0")/cases/common.sh"
shlib libtie.so tls_ie.c -ftls-model=initial-exec
shlib libtdesc.so tls_desc.c -L. -ltie
shlib libttrad.so tls_trad.c -mtls-dialect=trad
shlib libtalign.so tls_align.c
kcc -I"$cases" "$cases/tls_prog.c" -o prog -L. -ltie -ltdesc -lttrad -ltalign -Wl,-rpath,"$work"

$readelf -rW libtie.so | grep -q R_AARCH64_TLS_TPREL || fail "libtie has no TPREL relocation"
$readelf -rW libtdesc.so | grep -q R_AARCH64_TLSDESC || fail "libtdesc has no TLSDESC relocation"
$readelf -rW libttrad.so | grep -q R_AARCH64_TLS_DTPMOD || fail "libttrad has no DTPMOD relocation"
$readelf -rW libttrad.so | grep -q R_AARCH64_TLS_DTPREL || fail "libttrad has no DTPREL relocation"
$readelf -rW prog | grep -q R_AARCH64_TLS_TPREL || fail "the program has no TPREL relocation"

capture r "$KEST_RUN" ./prog
check_eq "$r_out" "ok" "TLS across modules"
check_eq "$r_status" 0 "status"

# A program with one small TLS variable starts in the built-in area; a bigger one does not.
kcc -I"$cases" "$cases/tls_small.c" -o small
kcc -I"$cases" -DTLS_BIG "$cases/tls_small.c" -o big
check_eq "$("$KEST_RUN" ./small)" "ok" "small TLS"
check_eq "$("$KEST_RUN" ./big)" "ok" "big TLS"
# Under the emulator the system calls are visible: the small program's TLS costs no mapping beyond
# what a program without TLS makes, the big one's does.
if [ "$(uname -m)" != aarch64 ]; then
  printf 'int main(void) { return 0; }\n' > none.c
  kcc none.c -o none
  # (grep -c fails on a count of 0: a program may well make no mapping at all)
  mappings() { qemu-aarch64 -strace "$1" 2>&1 | grep -c ' mmap(' || true; }
  base=$(mappings ./none)
  check_eq "$(mappings ./small)" "$base" "small TLS: no allocation before main"
  [ "$(mappings ./big)" -gt "$base" ] || fail "big TLS: no allocated area"
fi
finish
