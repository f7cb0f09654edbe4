#!/bin/sh
# Every name of wrapper_names.txt is declared by its header and defined by the library: a program
# taking the address of each one builds dynamically and statically and runs; the names without a
# header are checked in libc.so's dynamic symbols and in libc.a.
set -u
list=$(dirname "$0")/wrapper_names.txt
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0

{
  echo '#define _GNU_SOURCE'
  grep -v '^#' "$list" | grep -v '^-:' | cut -d: -f1 | sort -u | sed 's/.*/#include <&>/'
  echo 'static const void *const names[] = {'
  grep -v '^#' "$list" | grep -v '^-:' | cut -d: -f2 | tr ' ' '\n' | grep . | sed 's/.*/  (const void *)\&&,/'
  echo '};'
  echo 'int main(void) {'
  echo '  unsigned i;'
  echo '  for (i = 0; i < sizeof names / sizeof names[0]; i++)'
  echo '    if (!names[i]) return 1;'
  echo '  return 0;'
  echo '}'
} > "$tmp/names.c"

for mode in "" -static; do
  if ! $KEST_CC $mode -Wall -Wextra -Werror -o "$tmp/names$mode" "$tmp/names.c" 2> "$tmp/log"; then
    echo "FAIL: building the names program ${mode:-dynamic}:"
    grep -E 'error|undefined' "$tmp/log" | head -n 40
    status=1
  elif ! $KEST_RUN "$tmp/names$mode"; then
    echo "FAIL: the names program ${mode:-dynamic} did not run"
    status=1
  fi
done

readelf=${KEST_CROSS_PREFIX:-aarch64-linux-gnu-}readelf
nm=${KEST_CROSS_PREFIX:-aarch64-linux-gnu-}nm
$readelf -W --dyn-syms "$KEST_SYSROOT/lib/libc.so" | awk '$7 != "UND" { sub(/@.*/, "", $8); print $8 }' | sort -u > "$tmp/dynamic"
$nm -g --defined-only "$KEST_SYSROOT/lib/libc.a" 2>/dev/null | awk 'NF == 3 { print $3 }' | sort -u > "$tmp/static"
for name in $(grep '^-:' "$list" | cut -d: -f2); do
  grep -qx "$name" "$tmp/dynamic" || { echo "FAIL: $name is not exported by libc.so"; status=1; }
  grep -qx "$name" "$tmp/static" || { echo "FAIL: $name is not defined in libc.a"; status=1; }
done
[ $status = 0 ] && echo "all $(grep -v '^#' "$list" | cut -d: -f2 | wc -w) names declared and defined"
exit $status
