// asprintf, vasprintf: formatted output into a new allocation from the interposable malloc.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "support/export.h"

extern "C" {

// Measures, allocates length + 1 bytes (the caller's pointer receives the allocation, null when
// it fails) and formats again.
KEST_EXPORT int vasprintf(char **out, const char *format, va_list ap) {
  va_list measure;
  va_copy(measure, ap);
  int n = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (n < 0) return -1;
  char *buf = static_cast<char *>(malloc((size_t)n + 1));
  *out = buf;
  if (!buf) return -1;
  return vsnprintf(buf, (size_t)n + 1, format, ap);
}

KEST_EXPORT int asprintf(char **out, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = vasprintf(out, format, ap);
  va_end(ap);
  return r;
}

}
