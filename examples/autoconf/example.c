/*
 * Prints whether three feature macros were all defined at compile time, and exits with 0 if the
 * whole line was written.
 */
#include "config.h"

#include <unistd.h>

int main(void) {
#if defined(HAVE_ATEXIT) && defined(HAVE_STRERROR) && defined(HAVE_STDINT_H)
  static const char text[] = "configured\n";
#else
  static const char text[] = "configure missed something\n";
#endif
  return write(STDOUT_FILENO, text, sizeof text - 1) == (long)(sizeof text - 1) ? 0 : 1;
}
