/*
 * Measures the string by hand, then writes it with one call.
 */
#include <unistd.h>

#include "text.h"

void text_out(const char *s) {
  const char *e = s;
  while (*e) e++;
  write(STDOUT_FILENO, s, (size_t)(e - s));
}
