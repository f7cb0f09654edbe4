#!/bin/sh
# The run-time loading interface: dlopen, dlsym, dlclose, dladdr, dlinfo, dlerror and
# dl_iterate_phdr against libraries built here (see cases/dl_build.sh and cases/dl_api.c);
# constructor and finaliser order, a constructor that opens a library, dlopen during exit, and a
# preloaded malloc that reaches the next malloc through RTLD_NEXT.
. "$(dirname "$0")/cases/common.sh"
. "$cases/dl_build.sh"

capture r "$KEST_RUN" ./dl_api
check_eq "$r_out" "ctor c
ok
fini c" "interface cases"
check_eq "$r_err" "" "interface cases: no failed check"
check_eq "$r_status" 0 "interface cases: status"

capture r "$KEST_RUN" ./dl_order_prog
check_eq "$r_out" "ctor c
ctor b
ctor a
value 111
main ends
fini a
fini b
fini c
fini program" "constructors dependencies first, once; finalisers in reverse"
check_eq "$r_status" 0 "order: status"

capture r "$KEST_RUN" ./dl_ctor_prog
check_eq "$r_out" "ctor p begins
ctor q
q_value 10
ctor p ends
main q_value 10" "a constructor opens a library that needs the module under construction"
check_eq "$r_status" 0 "constructor dlopen: status"

capture r "$KEST_RUN" ./dl_exit_prog
check_eq "$r_out" "main
ctor c
atexit: opened
fini c
destructor: Cannot dlopen while program is exiting.
second dlerror null" "dlopen from an exit handler and from a finaliser"
check_eq "$r_status" 0 "exit: status"

check_eq "$("$KEST_RUN" ./dl_next_prog 2>&1)" "not wrapped" "RTLD_NEXT without a preload"
check_eq "$(run_env LD_PRELOAD="$work/libdlwrap.so" -- ./dl_next_prog 2>&1)" "wrapped" "a preloaded malloc wrapper"
check_eq "$("$KEST_RUN" "$interp" --preload "$work/libdlwrap.so" ./dl_next_prog 2>&1)" "wrapped" \
  "a preloaded malloc wrapper, through the loader command"
finish
