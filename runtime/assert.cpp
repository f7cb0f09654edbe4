// __assert_fail: one line on standard error, then abort.
#include <stdio.h>
#include <stdlib.h>

#include "support/export.h"

extern "C" [[noreturn]] KEST_EXPORT void __assert_fail(const char *expression, const char *file, unsigned line,
                                                       const char *function) {
  fprintf(stderr, "Assertion failed: %s (%s: %s: %d)\n", expression, file, function, (int)line);
  abort();
}
