#!/bin/sh
# A program with several thousand relocations against a library: a table of 3000 function
# addresses, 3000 direct calls through the PLT, and 1000 data addresses, all checked at run time.
. "$(dirname "$0")/cases/common.sh"
n=3000 d=1000
awk -v n=$n -v d=$d 'BEGIN {
  for (i = 0; i < n; i++) printf "int f%d(void) { return %d; }\n", i, i;
  for (i = 0; i < d; i++) printf "int v%d = %d;\n", i, 2 * i;
  print "int (*library_table[])(void) = {";
  for (i = 0; i < n; i++) printf "f%d,\n", i;
  print "};";
}' > many_lib.c
awk -v n=$n -v d=$d 'BEGIN {
  for (i = 0; i < n; i++) printf "int f%d(void);\n", i;
  for (i = 0; i < d; i++) printf "extern int v%d;\n", i;
  print "extern int (*library_table[])(void);";
  print "int (*const table[])(void) = {";
  for (i = 0; i < n; i++) printf "f%d,\n", i;
  print "};";
  print "int *const data[] = {";
  for (i = 0; i < d; i++) printf "&v%d,\n", i;
  print "};";
  print "static long direct(void) { long s = 0;";
  for (i = 0; i < n; i++) printf "s += f%d();\n", i;
  print "return s; }";
  print "int main(void) {";
  print "  long s = 0, t = 0, u = 0; int i, same = 1;";
  printf "  for (i = 0; i < %d; i++) { s += table[i](); same &= table[i] == library_table[i]; }\n", n;
  printf "  for (i = 0; i < %d; i++) t += *data[i];\n", d;
  print "  u = direct();";
  printf "  return s == %d && u == s && t == %d && same ? 0 : 1;\n", n * (n - 1) / 2, d * (d - 1);
  print "}";
}' > many_prog.c
kcc -O1 -shared -fPIC many_lib.c -o libmany.so
kcc -O1 many_prog.c -o prog -L. -lmany -Wl,-rpath,"$work"
count=$($readelf -rW prog | grep -c 'R_AARCH64_')
[ "$count" -ge 7000 ] || fail "only $count relocations in the program"
capture r "$KEST_RUN" ./prog
check_eq "$r_status:$r_err" "0:" "every relocation applied"
finish
