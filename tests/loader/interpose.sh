#!/bin/sh
# Symbol interposition: a definition in the program or in an LD_PRELOAD library overrides a
# library's own, for the library's calls too; a -Bsymbolic library keeps its own references.
. "$(dirname "$0")/cases/common.sh"
I="-I$cases"
shlib libbase.so interpose_base.c
shlib libpre.so interpose_preload.c
shlib libsym.so interpose_symbolic.c -Wl,-Bsymbolic
kcc $I "$cases/interpose_prog.c" -o plain -L. -lbase -lsym -Wl,-rpath,"$work"
kcc $I -DOWN_WHICH -DOWN_BOUND "$cases/interpose_prog.c" -o own -L. -lbase -lsym -Wl,-rpath,"$work"

check_eq "$("$KEST_RUN" ./plain)" "1 1 10 10" "no interposition"
check_eq "$("$KEST_RUN" ./own)" "2 2 20 10" "the program's definitions interpose; -Bsymbolic keeps its own"
check_eq "$(run_env LD_PRELOAD="$work/libpre.so" -- ./plain)" "3 3 10 10" "LD_PRELOAD interposes"
check_eq "$(run_env LD_PRELOAD=libpre.so LD_LIBRARY_PATH="$work" -- ./plain)" "3 3 10 10" "LD_PRELOAD by name"
check_eq "$(run_env LD_PRELOAD="$work/libpre.so" -- ./own)" "2 2 20 10" "the program comes before preloads"
# Preloads that cannot be loaded are skipped; separators are white space and colons.
capture r run_env "LD_PRELOAD=$work/missing.so: $work/libpre.so	libnothere.so" -- ./plain
check_eq "$r_out" "3 3 10 10" "unloadable preloads are skipped"
check_eq "$r_err" "" "unloadable preloads are not reported"
check_eq "$r_status" 0 "unloadable preloads: status"
finish
