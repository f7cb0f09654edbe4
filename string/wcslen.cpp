// wcslen, wcsnlen and wmemchr: element loops.
#include "string/string_core.h"

namespace kest {

usize wcslen(const wchar_t *s) {
  const wchar_t *p = s;
  while (*p) ++p;
  return usize(p - s);
}

wchar_t *wmemchr(const wchar_t *s, wchar_t c, usize n) {
  for (; n; --n, ++s)
    if (*s == c) return const_cast<wchar_t *>(s);
  return nullptr;
}

usize wcsnlen(const wchar_t *s, usize max) {
  const wchar_t *z = wmemchr(s, 0, max);
  return z ? usize(z - s) : max;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL size_t wcslen(const wchar_t *s) { return kest::wcslen(s); }
KEST_EXPORT KEST_STRING_SHELL wchar_t *wmemchr(const wchar_t *s, wchar_t c, size_t n) { return kest::wmemchr(s, c, n); }
KEST_EXPORT KEST_STRING_SHELL size_t wcsnlen(const wchar_t *s, size_t max) { return kest::wcsnlen(s, max); }
}
#endif
