# The run-time loading cases as one table, run under the emulator by dlopen.sh and on a real kernel
# by dlopen_vm.sh: "dl_case NAME EXPECTED-OUTPUT PROGRAM ARGS..." for each, with the programs and
# libraries of dl_build.sh in $work. Every case must end with status 0 and nothing on descriptor 2;
# the programs run in $work, where they open their libraries by relative paths.
dl_cases() {
  dl_case interface "ctor c
ok
fini c" "$work/dl_api"
  dl_case order "ctor c
ctor b
ctor a
value 111
main ends
fini a
fini b
fini c
fini program" "$work/dl_order_prog"
  dl_case constructor-opens "ctor p begins
ctor q
q_value 10
ctor p ends
main q_value 10" "$work/dl_ctor_prog"
  dl_case exit "main
ctor c
atexit: opened
fini c
destructor: Cannot dlopen while program is exiting.
second dlerror null" "$work/dl_exit_prog"
  dl_case next-plain "not wrapped" "$work/dl_next_prog"
  dl_case next-preload "wrapped" "$interp" --preload "$work/libdlwrap.so" "$work/dl_next_prog"
  dl_case threads "ctor c
ctor b
ctor a
ok
fini a
fini b
fini c" "$work/dl_threads_prog"
}

# Compares one finished case (r_out, r_err, r_status from capture) with its expectation.
dl_check() {
  check_eq "$r_out" "$2" "$1: output"
  check_eq "$r_err" "" "$1: no messages"
  check_eq "$r_status" 0 "$1: status"
}
