#!/bin/sh
# Start-up errors: every missing library and every missing symbol is reported on descriptor 2,
# nothing of the program runs, and the process ends with status 127.
. "$(dirname "$0")/cases/common.sh"
I="-I$cases"
mkdir -p full partial
shlib full/liberr.so errors_lib.c $I -DWITH_ALL
shlib partial/liberr.so errors_lib.c $I
shlib libextra.so errors_lib.c $I -Wl,-soname,libextra.so
kcc $I "$cases/errors_prog.c" -o prog -Lfull -lerr -L. -Wl,--no-as-needed -lextra -Wl,-rpath,"$work/full:$work"
check_eq "$("$KEST_RUN" ./prog)" "constructed
constructed
program constructed
main" "everything present"

# A missing library.
rm libextra.so
capture r "$KEST_RUN" ./prog
check_eq "$r_status" 127 "missing library: status"
check_eq "$r_err" "Error loading shared library libextra.so: No such file or directory (needed by ./prog)" \
  "missing library: message"
check_eq "$r_out" "" "missing library: nothing runs"

# Missing symbols: both are listed, in relocation order, and nothing runs.
shlib libextra.so errors_lib.c $I -Wl,-soname,libextra.so
capture r run_env LD_LIBRARY_PATH="$work/partial" -- ./prog
check_eq "$r_status" 127 "missing symbols: status"
check_eq "$(echo "$r_err" | sort)" "Error relocating ./prog: gone_data: symbol not found
Error relocating ./prog: gone_function: symbol not found" "missing symbols: messages"
check_eq "$r_out" "" "missing symbols: nothing runs"

# The program path in messages is the name it was run by.
capture r run_env LD_LIBRARY_PATH="$work/partial" -- "$work/prog"
check_eq "$(echo "$r_err" | head -n 1 | cut -d: -f1)" "Error relocating $work/prog" "missing symbol: absolute name"

# The program's name is AT_EXECFN, unless that begins with /proc/; then it is argv[0].
if [ "$(uname -m)" != aarch64 ]; then
  capture r qemu-aarch64 -E LD_LIBRARY_PATH="$work/partial" -0 given-name ./prog
  check_eq "$(echo "$r_err" | head -n 1 | cut -d: -f1)" "Error relocating ./prog" "AT_EXECFN names the program"
  capture r qemu-aarch64 -E LD_LIBRARY_PATH="$work/partial" -0 given-name /proc/self/cwd/prog
  check_eq "$(echo "$r_err" | head -n 1 | cut -d: -f1)" "Error relocating given-name" "argv[0] for /proc/ paths"
fi

# A library missing further down, and one that is not an ELF object.
shlib libmid.so errors_lib.c $I -L. -Wl,--no-as-needed -lextra -Wl,-soname,libmid.so
kcc $I "$cases/errors_prog.c" -o prog2 -Lfull -lerr -L. -Wl,--no-as-needed -lmid -Wl,-rpath,"$work/full:$work" -Wl,-rpath-link,"$work"
rm libextra.so
echo "not an ELF file" > libextra.so
capture r "$KEST_RUN" ./prog2
check_eq "$r_status" 127 "bad dependency: status"
check_eq "$r_err" "Error loading shared library libextra.so: Exec format error: not an ELF object (needed by $work/libmid.so)" \
  "bad dependency: message names the requester"
finish
