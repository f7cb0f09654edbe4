/*
 * Prints "ok" when the library counts no mismatches and the program's own pointer table reads
 * correctly.
 */
#include "say.h"
int rewrite_check(void);
static const char *const greeting[] = {"re", "written"};
int main(void) {
  say(rewrite_check() == 0 && greeting[1][0] == 'w' ? "ok\n" : "bad\n");
  return 0;
}
