// wcscmp, wcsncmp and wmemcmp: elements compared as unsigned 32-bit values; the result is -1, 0
// or 1 (a difference of two such values does not fit an int).
#include "string/string_core.h"

namespace kest {

namespace {
inline int order(wchar_t a, wchar_t b) { return u32(a) < u32(b) ? -1 : u32(a) > u32(b); }
}  // namespace

int wcscmp(const wchar_t *a, const wchar_t *b) {
  for (; *a == *b && *a; ++a, ++b) {
  }
  return order(*a, *b);
}

int wcsncmp(const wchar_t *a, const wchar_t *b, usize n) {
  for (; n && *a == *b && *a; --n, ++a, ++b) {
  }
  return n ? order(*a, *b) : 0;
}

int wmemcmp(const wchar_t *a, const wchar_t *b, usize n) {
  for (; n; --n, ++a, ++b)
    if (*a != *b) return order(*a, *b);
  return 0;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL int wcscmp(const wchar_t *a, const wchar_t *b) { return kest::wcscmp(a, b); }
KEST_EXPORT KEST_STRING_SHELL int wcsncmp(const wchar_t *a, const wchar_t *b, size_t n) { return kest::wcsncmp(a, b, n); }
KEST_EXPORT KEST_STRING_SHELL int wmemcmp(const wchar_t *a, const wchar_t *b, size_t n) { return kest::wmemcmp(a, b, n); }
}
#endif
