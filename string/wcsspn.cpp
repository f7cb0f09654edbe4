// wcsspn, wcscspn, wcspbrk and wcstok: each element is looked up in the set with wcschr.
#include "string/string_core.h"

namespace kest {

usize wcsspn(const wchar_t *s, const wchar_t *accept) {
  const wchar_t *p = s;
  while (*p && wcschr(accept, *p)) ++p;  // wcschr would also find the terminator
  return usize(p - s);
}

usize wcscspn(const wchar_t *s, const wchar_t *reject) {
  // Sets of no or one element need no lookup per element and go to wcslen or wcschr.
  if (!reject[0]) return wcslen(s);
  if (!reject[1]) {
    const wchar_t *p = wcschr(s, reject[0]);
    return p ? usize(p - s) : wcslen(s);
  }
  const wchar_t *p = s;
  while (*p && !wcschr(reject, *p)) ++p;
  return usize(p - s);
}

wchar_t *wcspbrk(const wchar_t *s, const wchar_t *set) {
  // wcscspn stops on the terminator when nothing matches, hence the test of *s below.
  s += wcscspn(s, set);
  return *s ? const_cast<wchar_t *>(s) : nullptr;
}

// The position between calls lives only in *save, null once the string is used up. For "a,,b" and
// ",", the first call returns "a" and saves ",b"; the second skips the comma, returns "b" and
// saves null; the third returns null.
wchar_t *wcstok(wchar_t *__restrict s, const wchar_t *__restrict delim, wchar_t **__restrict save) {
  // *save is read only when s is null, so it may be unset on the first call.
  if (!s && !(s = *save)) return nullptr;
  s += wcsspn(s, delim);
  if (!*s) {
    *save = nullptr;
    return nullptr;
  }
  wchar_t *end = s + wcscspn(s, delim);
  if (*end) {
    *end = 0;
    *save = end + 1;
  } else {
    *save = nullptr;
  }
  return s;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL size_t wcsspn(const wchar_t *s, const wchar_t *accept) { return kest::wcsspn(s, accept); }
KEST_EXPORT KEST_STRING_SHELL size_t wcscspn(const wchar_t *s, const wchar_t *reject) { return kest::wcscspn(s, reject); }
KEST_EXPORT KEST_STRING_SHELL wchar_t *wcspbrk(const wchar_t *s, const wchar_t *set) { return kest::wcspbrk(s, set); }
KEST_EXPORT KEST_STRING_SHELL wchar_t *wcstok(wchar_t *__restrict s, const wchar_t *__restrict delim,
                                             wchar_t **__restrict save) {
  return kest::wcstok(s, delim, save);
}
}
#endif
