#!/bin/sh
# A debugger attached to the emulator's stub finds the shared libraries of a stopped program
# through the rendezvous (DT_DEBUG, _dl_debug_state) and stops at a breakpoint in a library.
# Needs gdb-multiarch and the emulator; skipped otherwise.
. "$(dirname "$0")/cases/common.sh"
if ! command -v gdb-multiarch >/dev/null 2>&1 || [ "$(uname -m)" = aarch64 ]; then
  echo "debugger: skipped (needs gdb-multiarch and qemu-aarch64)"
  exit 0
fi
mkdir lib
shlib lib/libdebugged.so debug_lib.c -O0 -Wl,-soname,libdebugged.so
kcc -O0 "$cases/debug_prog.c" -o prog -Llib -ldebugged -Wl,-rpath,"$work/lib"
port=$((20000 + $$ % 20000))
qemu-aarch64 -g $port ./prog &
qemu=$!
sleep 0.3
gdb-multiarch -nx -batch -ex 'set sysroot /' -ex 'set confirm off' -ex 'set breakpoint pending on' \
  -ex "file $work/prog" -ex "target remote :$port" -ex 'break debug_target' -ex 'continue' \
  -ex 'info sharedlibrary' -ex 'print x' -ex 'continue' > gdb.log 2>&1 || true
wait $qemu || fail "the program failed under the debugger"
grep -q "Breakpoint 1, debug_target (x=14)" gdb.log || fail "the breakpoint in the library was not hit"
grep -q "$work/lib/libdebugged.so" gdb.log || fail "libdebugged.so is not listed"
grep -q "$interp" gdb.log || fail "the interpreter is not listed"
grep -q '^\$1 = 14' gdb.log || fail "the argument could not be read"
[ "$failures" = 0 ] || cat gdb.log >&2

# A library opened by dlopen: the debugger hears of it at _dl_debug_state and sets the pending
# breakpoint in it.
kcc -O0 "$cases/debug_dlopen_prog.c" -o dlprog
port=$((port + 1))
qemu-aarch64 -g $port ./dlprog &
qemu=$!
sleep 0.3
gdb-multiarch -nx -batch -ex 'set sysroot /' -ex 'set confirm off' -ex 'set breakpoint pending on' \
  -ex "file $work/dlprog" -ex "target remote :$port" -ex 'break debug_target' -ex 'continue' \
  -ex 'info sharedlibrary' -ex 'print x' -ex 'continue' > gdb2.log 2>&1 || true
wait $qemu || fail "the dlopen program failed under the debugger"
grep -q "Breakpoint 1, debug_target (x=14)" gdb2.log || fail "the breakpoint in the opened library was not hit"
grep -q "lib/libdebugged.so" gdb2.log || fail "the opened library is not listed"
[ "$failures" = 0 ] || cat gdb2.log >&2
finish
