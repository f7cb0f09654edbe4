// wcsncpy, wcpncpy and wcsncat: copy up to n elements, then zeros (wcsncat: one terminator).
#include "string/string_core.h"

namespace kest {

// The padding does not move d, so the result is the first zero written, or d + n when none fits:
// "ab" with n = 5 writes three zeros and returns d + 2; with n = 2 it writes no terminator and
// also returns d + 2.
wchar_t *wcpncpy(wchar_t *__restrict d, const wchar_t *__restrict s, usize n) {
  for (; n && *s; --n) *d++ = *s++;
  wmemset(d, 0, n);
  return d;
}

wchar_t *wcsncpy(wchar_t *__restrict d, const wchar_t *__restrict s, usize n) {
  wcpncpy(d, s, n);
  return d;
}

// n limits the elements taken from s, not the size of d.
wchar_t *wcsncat(wchar_t *__restrict d, const wchar_t *__restrict s, usize n) {
  wchar_t *e = d + wcslen(d);
  for (; n && *s; --n) *e++ = *s++;
  *e = 0;
  return d;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL wchar_t *wcpncpy(wchar_t *__restrict d, const wchar_t *__restrict s, size_t n) {
  return kest::wcpncpy(d, s, n);
}
KEST_EXPORT KEST_STRING_SHELL wchar_t *wcsncpy(wchar_t *__restrict d, const wchar_t *__restrict s, size_t n) {
  return kest::wcsncpy(d, s, n);
}
KEST_EXPORT KEST_STRING_SHELL wchar_t *wcsncat(wchar_t *__restrict d, const wchar_t *__restrict s, size_t n) {
  return kest::wcsncat(d, s, n);
}
}
#endif
