# Builds the objects of the mutation test into $work (sourced after common.sh): libmut.so, the
# library that is corrupted (both hash tables, symbol versions, TLS, a constructor, a run path),
# libmutdep.so, its dependency, which needs it in turn, libmutguard.so, which reports faults, and
# the programs mut_host (dlopens its argument) and mut_prog (the program that is corrupted).
# Pages of 4 KiB keep the files small, so that truncations and flips land in what matters.
mut_build() {
  small="-Wl,-z,max-page-size=4096"
  shlib libmutdep.so mut_dep.c $small -Wl,-soname,libmutdep.so
  shlib libmut.so mut_lib.c $small -Wl,-soname,libmut.so -Wl,--hash-style=both \
    -Wl,--version-script="$cases/mut.map" -L. -lmutdep -Wl,-rpath,'$ORIGIN'
  shlib libmutdep.so mut_dep.c $small -Wl,-soname,libmutdep.so -L. -lmut -Wl,-rpath,'$ORIGIN'
  shlib libmutguard.so mut_guard.c $small
  kcc "$cases/mut_host.c" -o mut_host $small -L. -lmutguard -Wl,-rpath,'$ORIGIN'
  kcc "$cases/mut_prog.c" -o mut_prog $small -L. -lmutdep -Wl,-rpath,'$ORIGIN'
}

# mut_run LIBS PROGS: the mutants (KEST_MUTANTS="LIBS PROGS" overrides both counts), each run in its
# own process, two at a time; the table of outcomes goes to standard output.
mut_run() {
  [ -n "${KEST_MUTANTS:-}" ] && set -- $KEST_MUTANTS
  python3 "$cases/mutate_elf.py" run --interp "$interp" --dir "$work" --libs "$1" --progs "$2" --jobs 2 \
    > run.log 2>&1 || fail "mutants crashed or hung the loader"
  cat run.log
}
