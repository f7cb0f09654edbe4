#!/bin/sh
# The run-time loading interface under the emulator: dlopen, dlsym, dlclose, dladdr, dlinfo,
# dlerror and dl_iterate_phdr against libraries built here (cases/dl_build.sh, cases/dl_api.c);
# constructor and finaliser order, a constructor that opens a library, dlopen during exit, and a
# preloaded malloc that reaches the next malloc through RTLD_NEXT (cases/dl_cases.sh).
. "$(dirname "$0")/cases/common.sh"
. "$cases/dl_build.sh"
. "$cases/dl_cases.sh"

dl_case() {
  name=$1 expect=$2
  shift 2
  capture r "$KEST_RUN" "$@"
  dl_check "$name" "$expect"
}
dl_cases

# The preload named by the environment rather than the loader command.
check_eq "$(run_env LD_PRELOAD="$work/libdlwrap.so" -- ./dl_next_prog 2>&1)" "wrapped" "LD_PRELOAD malloc wrapper"
finish
