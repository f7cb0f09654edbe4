// strlcpy and strlcat: bounded copies that always terminate (when there is room for anything) and
// return the length they tried to create.
#include "string/string_core.h"

namespace kest {

usize strlcpy(char *__restrict d, const char *__restrict s, usize size) {
  usize len = strlen(s);
  if (size) {
    usize k = len < size - 1 ? len : size - 1;
    memcpy(d, s, k);
    d[k] = 0;
  }
  return len;
}

// A destination without a terminator within size leaves nothing to append to: the result says
// how long the string would have been, and nothing is written.
usize strlcat(char *__restrict d, const char *__restrict s, usize size) {
  usize m = strnlen(d, size);
  if (m == size) return size + strlen(s);
  return m + strlcpy(d + m, s, size - m);
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL size_t strlcpy(char *__restrict d, const char *__restrict s, size_t size) {
  return kest::strlcpy(d, s, size);
}
KEST_EXPORT KEST_STRING_SHELL size_t strlcat(char *__restrict d, const char *__restrict s, size_t size) {
  return kest::strlcat(d, s, size);
}
}
#endif
