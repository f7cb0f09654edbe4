#!/bin/sh
# The library run as a command: the usage text, the options, program arguments, the listing of
# libraries (with --list and under the name ldd), and the messages for programs it cannot load.
. "$(dirname "$0")/cases/common.sh"
ldd=$KEST_SYSROOT/bin/ldd
usage() {
  printf 'kest libc (aarch64)\nVersion 0.1\nDynamic Program Loader\nUsage: %s [options] [--] pathname%s' "$1" "$2"
}
mkdir lib
shlib lib/libargs.so args_lib.c -Wl,-soname,libargs.so
kcc -I"$cases" "$cases/args_prog.c" -o prog -Llib -largs -Wl,-rpath,'$ORIGIN/lib'

capture r "$KEST_RUN" "$interp"
check_eq "$r_status" 1 "usage: status"
check_eq "$r_err" "$(usage "$interp" " [args]")" "usage text"
check_eq "$r_out" "" "usage: nothing on standard output"
capture r "$KEST_RUN" "$ldd"
check_eq "$r_err" "$(usage "$ldd" "")" "usage text under the name ldd"
check_eq "$r_status" 1 "ldd usage: status"

# Options that stop processing: unknown, malformed, or lacking their value.
for bad in --bogus --list=x --listing "--library-path" "--argv0" "--preload"; do
  capture r "$KEST_RUN" "$interp" $bad
  check_eq "$r_status:$r_err" "1:$(usage "$interp" " [args]")" "usage after $bad"
done
capture r "$KEST_RUN" "$interp" --bogus ./prog
check_eq "$r_status" 1 "an unknown option before the program"

# Running a program: its arguments, --argv0, and "--" before a name that begins with hyphens.
capture r "$KEST_RUN" "$interp" ./prog one "two words"
check_eq "$r_out" "3
./prog
one
two words
library constructed" "program arguments"
check_eq "$r_status" 0 "program status"
capture r "$KEST_RUN" "$interp" --argv0 renamed ./prog x
check_eq "$r_out" "2
renamed
x
library constructed" "--argv0 value"
capture r "$KEST_RUN" "$interp" --argv0=other -- ./prog --y
check_eq "$r_out" "2
other
--y
library constructed" "--argv0=value and --"

# A program at a fixed address is mapped at that address.
kcc -I"$cases" -no-pie "$cases/args_prog.c" -o fixed -Llib -largs -Wl,-rpath,'$ORIGIN/lib'
capture r "$KEST_RUN" "$interp" ./fixed z
check_eq "$r_out:$r_status" "2
./fixed
z
library constructed:0" "a program at a fixed address"
# --library-path and --preload take the place of the environment variables.
mkdir alt
shlib alt/libargs.so interpose_preload.c -Wl,-soname,libargs.so
capture r "$KEST_RUN" "$interp" --library-path "$work/alt" ./prog
check_eq "$r_status" 127 "--library-path is searched first"
check_eq "$r_err" "Error relocating ./prog: args_library_built: symbol not found" "--library-path: the other library"
shlib libpre.so args_lib.c
capture r "$KEST_RUN" "$interp" --library-path="$work/alt" --preload "$work/libpre.so" ./prog
check_eq "$r_status:$r_err" "0:" "--preload supplies the symbol"

# Listing: the interpreter line, then one line per library; nothing of the program runs. The
# program was named as ./prog, so its $ORIGIN is ".".
pattern() { sed 's/(0x[0-9a-f]*)/(ADDR)/'; }
expected=$(printf '\t%s (ADDR)\n\tlibargs.so => %s (ADDR)\n\tlibc.so => %s (ADDR)' "$interp" ./lib/libargs.so "$interp")
capture r "$KEST_RUN" "$interp" --list ./prog
check_eq "$(echo "$r_out" | pattern)" "$expected" "--list output"
check_eq "$r_status:$r_err" "0:" "--list status"
capture r "$KEST_RUN" "$ldd" ./prog
check_eq "$(echo "$r_out" | pattern)" "$expected" "ldd output"
check_eq "$r_status" 0 "ldd status"
check_eq "$(echo "$r_out" | sed -n 1p | sed 's/^	//')" "$(echo "$r_out" | sed -n 3p | sed 's/.*=> //')" \
  "one load address for the library"
# Missing pieces are listed (relocation still takes place) and end with 127.
rm lib/libargs.so
capture r "$KEST_RUN" "$ldd" ./prog
check_eq "$r_status" 127 "ldd of a program with a missing library"
check_eq "$r_err" "Error loading shared library libargs.so: No such file or directory (needed by ./prog)
Error relocating ./prog: args_library_built: symbol not found" "ldd: messages"

# Programs that cannot be loaded.
capture r "$KEST_RUN" "$interp" ./nothere
check_eq "$r_status:$r_err" "1:$interp: cannot load ./nothere: No such file or directory" "missing program"
echo "text" > notelf
capture r "$KEST_RUN" "$interp" ./notelf
check_eq "$r_status:$r_err" "1:$interp: ./notelf: Not a valid dynamic program" "not an ELF file"
kcc -static "$cases/args_prog.c" "$cases/args_lib.c" -I"$cases" -o static-prog
capture r "$KEST_RUN" "$interp" ./static-prog
check_eq "$r_status:$r_err" "1:$interp: ./static-prog: Not a valid dynamic program" "a static program"
finish
