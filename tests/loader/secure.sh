#!/bin/sh
# A set-user-ID run (effective user changed) ignores LD_LIBRARY_PATH and LD_PRELOAD. Needs root and
# setpriv to change the effective user; skipped otherwise.
. "$(dirname "$0")/cases/common.sh"
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null 2>&1; then
  echo "secure: skipped (needs root and setpriv)"
  exit 0
fi
I="-I$cases"
chmod 755 "$work"
mkdir lib alt
shlib lib/libthree.so chain_three.c $I -Wl,-soname,libthree.so
shlib alt/libthree.so chain_three.c $I -DVALUE=200 -Wl,-soname,libthree.so
shlib libpre.so interpose_preload.c
printf '#include "say.h"\nint three_value(void);\nint preload_marker(void) __attribute__((weak));\nint main(void) { say_number(three_value()); say(preload_marker ? " preloaded " : " "); return 0; }\n' > prog.c
kcc $I prog.c -o prog -Llib -lthree -Wl,-rpath,"$work/lib"
chmod -R a+rX "$work"
check_eq "$(run_env LD_LIBRARY_PATH="$work/alt" LD_PRELOAD="$work/libpre.so" -- ./prog)" "c3 200 preloaded d3 " \
  "ordinary run uses the environment"
case $(uname -m) in
  aarch64|arm64) runner= ;;
  *) runner=qemu-aarch64 ;;
esac
# No shell may run between the privilege change and the program (shells drop it themselves).
out=$(setpriv --ruid 0 --euid 65534 --keep-groups -- env LD_LIBRARY_PATH="$work/alt" LD_PRELOAD="$work/libpre.so" \
  $runner ./prog 2>&1)
check_eq "$out" "c3 100 d3 " "set-user-ID run ignores LD_LIBRARY_PATH and LD_PRELOAD"
finish
