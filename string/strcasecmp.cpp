// strcasecmp, strncasecmp and their locale forms. tolower changes only the ASCII letters in every
// locale of this library, so the comparison lowers them itself; the locale argument is ignored.
#include "string/string_core.h"

namespace kest {

namespace {

inline int ascii_lower(u8 c) { return unsigned(c - 'A') < 26 ? c + 32 : c; }

}  // namespace

int strncasecmp(const char *l, const char *r, usize n) {
  const u8 *a = reinterpret_cast<const u8 *>(l), *b = reinterpret_cast<const u8 *>(r);
  for (; n; --n, ++a, ++b) {
    int x = ascii_lower(*a), y = ascii_lower(*b);
    if (x != y || x == 0) return x - y;
  }
  return 0;
}

int strcasecmp(const char *l, const char *r) { return strncasecmp(l, r, usize(-1)); }

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL int strcasecmp(const char *l, const char *r) { return kest::strcasecmp(l, r); }
KEST_EXPORT KEST_STRING_SHELL int strncasecmp(const char *l, const char *r, size_t n) {
  return kest::strncasecmp(l, r, n);
}
KEST_EXPORT KEST_STRING_SHELL int strcasecmp_l(const char *l, const char *r, locale_t) {
  return kest::strcasecmp(l, r);
}
KEST_EXPORT KEST_STRING_SHELL int strncasecmp_l(const char *l, const char *r, size_t n, locale_t) {
  return kest::strncasecmp(l, r, n);
}
}
KEST_ALIAS(strcasecmp_l, __strcasecmp_l);
KEST_ALIAS(strncasecmp_l, __strncasecmp_l);
#endif
