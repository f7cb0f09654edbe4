// wcscasecmp, wcsncasecmp and their locale forms: towlower of both elements, result -1, 0 or 1.
// The locale argument is ignored.
#include "string/string_core.h"

#ifdef KEST_HOST_TEST
#include <wctype.h>
#else
extern "C" wint_t towlower(wint_t);
#endif

namespace kest {

// The inequality test comes before the terminator test, so a string that is a prefix of the other
// sorts first: for "ab" and "ABC" the third step has x = 0 and y = 'c' and returns -1. With n = 0
// neither string is read.
int wcsncasecmp(const wchar_t *a, const wchar_t *b, usize n) {
  for (; n; --n, ++a, ++b) {
    u32 x = u32(towlower(wint_t(*a))), y = u32(towlower(wint_t(*b)));
    if (x != y) return x < y ? -1 : 1;
    // Here x equals y, so one test covers the end of both strings.
    if (!x) return 0;
  }
  return 0;
}

// The largest usize serves as no limit.
int wcscasecmp(const wchar_t *a, const wchar_t *b) { return wcsncasecmp(a, b, usize(-1)); }

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL int wcscasecmp(const wchar_t *a, const wchar_t *b) { return kest::wcscasecmp(a, b); }
KEST_EXPORT KEST_STRING_SHELL int wcsncasecmp(const wchar_t *a, const wchar_t *b, size_t n) {
  return kest::wcsncasecmp(a, b, n);
}
KEST_EXPORT KEST_STRING_SHELL int wcscasecmp_l(const wchar_t *a, const wchar_t *b, locale_t) {
  return kest::wcscasecmp(a, b);
}
KEST_EXPORT KEST_STRING_SHELL int wcsncasecmp_l(const wchar_t *a, const wchar_t *b, size_t n, locale_t) {
  return kest::wcsncasecmp(a, b, n);
}
}
#endif
