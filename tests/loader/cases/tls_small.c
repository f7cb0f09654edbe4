/* A program whose only TLS is one 8-byte variable, or with TLS_BIG a block too big for the
 * built-in area. */
#include "say.h"
__thread long small_var = 8;
#ifdef TLS_BIG
__thread char big_var[1024] = "big";
#endif
int main(void) {
  say(small_var == 8 ? "ok\n" : "bad\n");
  return 0;
}
