// strncat: append at most n bytes, always terminated.
#include "string/string_core.h"

namespace kest {

char *strncat(char *__restrict d, const char *__restrict s, usize n) {
  char *end = d + strlen(d);
  usize len = strnlen(s, n);
  memcpy(end, s, len);
  end[len] = 0;
  return d;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" KEST_EXPORT KEST_STRING_SHELL char *strncat(char *__restrict d, const char *__restrict s, size_t n) {
  return kest::strncat(d, s, n);
}
#endif
