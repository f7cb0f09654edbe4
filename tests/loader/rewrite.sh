#!/bin/sh
# The loader reads REL tables and packed relative relocations (RELR) as well as RELA. The static
# linker only writes RELA for AArch64, so libraries, a program and the library itself are
# rewritten into the other forms (cases/rewrite_relocs.py) and must behave the same.
. "$(dirname "$0")/cases/common.sh"
command -v python3 >/dev/null || { echo "rewrite: skipped (no python3)"; exit 0; }
rewrite() { python3 "$cases/rewrite_relocs.py" "$@"; }
shlib liboutside.so rewrite_outside.c
shlib librw.so rewrite_lib.c -L. -loutside
kcc -I"$cases" "$cases/rewrite_prog.c" -o prog -L. -lrw -Wl,-rpath,"$work"
check_eq "$("$KEST_RUN" ./prog)" "ok" "RELA as linked"

for mode in rel relr; do
  mkdir -p $mode
  rewrite $mode librw.so $mode/librw.so
  case $mode in
    rel) $readelf -d $mode/librw.so | grep -q '(REL) ' || fail "librw.so has no DT_REL after rewriting" ;;
    relr) $readelf -d $mode/librw.so | grep -q 'RELR' || fail "librw.so has no DT_RELR after rewriting" ;;
  esac
  capture r run_env LD_LIBRARY_PATH="$work/$mode" -- ./prog
  check_eq "$r_out:$r_status:$r_err" "ok:0:" "library in $mode form"
done
mkdir bad
rewrite bad librw.so bad/librw.so
capture r run_env LD_LIBRARY_PATH="$work/bad" -- ./prog
check_eq "$r_status:$r_out" "127:" "unsupported relocation type: status"
check_eq "$r_err" "Error relocating $work/bad/librw.so: unsupported relocation type 1100" "unsupported relocation type"
rewrite rel prog prog-rel
check_eq "$("$KEST_RUN" ./prog-rel)" "ok" "program in REL form"
rewrite relr prog prog-relr
check_eq "$("$KEST_RUN" ./prog-relr)" "ok" "program in RELR form"

# The library itself: as a command (mapped by the kernel as the program) and as the interpreter.
for mode in rel relr; do
  rewrite $mode "$interp" libc-$mode.so
  capture r "$KEST_RUN" ./libc-$mode.so ./prog
  check_eq "$r_out:$r_status:$r_err" "ok:0:" "the library in $mode form, run as a command"
  kcc -I"$cases" "$cases/rewrite_prog.c" -o prog-$mode-interp -L. -lrw -Wl,-rpath,"$work" \
    -Wl,--dynamic-linker="$work/libc-$mode.so"
  capture r "$KEST_RUN" ./prog-$mode-interp
  check_eq "$r_out:$r_status:$r_err" "ok:0:" "the library in $mode form as the interpreter"
done
finish
