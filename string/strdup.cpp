// strdup and strndup: the copy lives in memory from malloc (null, with ENOMEM from malloc, when
// there is none).
#include "string/string_core.h"

#ifdef KEST_HOST_TEST
#include <stdlib.h>
#else
// The allocator's entry. Weak until the allocator is part of the library, so that libc.so links
// without it; a program that calls strdup links malloc in any case.
extern "C" void *malloc(size_t) __attribute__((weak));
#endif

namespace kest {

char *strndup(const char *s, usize n) {
  usize len = strnlen(s, n);
  char *d = static_cast<char *>(malloc(len + 1));
  if (!d) return nullptr;
  memcpy(d, s, len);
  d[len] = 0;
  return d;
}

char *strdup(const char *s) {
  usize len = strlen(s);
  char *d = static_cast<char *>(malloc(len + 1));
  if (!d) return nullptr;
  return static_cast<char *>(memcpy(d, s, len + 1));
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL char *strdup(const char *s) { return kest::strdup(s); }
KEST_EXPORT KEST_STRING_SHELL char *strndup(const char *s, size_t n) { return kest::strndup(s, n); }
}
#endif
