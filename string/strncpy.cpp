// stpncpy, strncpy: copy up to the terminator or n bytes, then zero the rest of the n bytes.
#include "string/string_core.h"

namespace kest {

char *stpncpy(char *__restrict d, const char *__restrict s, usize n) {
  usize len = strnlen(s, n);
  memcpy(d, s, len);
  memset(d + len, 0, n - len);
  return d + len;
}

char *strncpy(char *__restrict d, const char *__restrict s, usize n) {
  stpncpy(d, s, n);
  return d;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL char *stpncpy(char *__restrict d, const char *__restrict s, size_t n) {
  return kest::stpncpy(d, s, n);
}
KEST_EXPORT KEST_STRING_SHELL char *strncpy(char *__restrict d, const char *__restrict s, size_t n) {
  return kest::strncpy(d, s, n);
}
}
#endif
