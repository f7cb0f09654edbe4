// wcscpy, wcpcpy and wcscat: element loops.
#include "string/string_core.h"

namespace kest {

// The assignment in the condition stores the terminator before the loop ends, so d stops on it:
// copying "ab" returns d + 2.
wchar_t *wcpcpy(wchar_t *__restrict d, const wchar_t *__restrict s) {
  while ((*d = *s)) ++d, ++s;
  return d;
}

wchar_t *wcscpy(wchar_t *__restrict d, const wchar_t *__restrict s) {
  wcpcpy(d, s);
  return d;
}

wchar_t *wcscat(wchar_t *__restrict d, const wchar_t *__restrict s) {
  // The first element copied overwrites the old terminator. The buffer needs room for both strings
  // and one terminator.
  wcpcpy(d + wcslen(d), s);
  return d;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL wchar_t *wcpcpy(wchar_t *__restrict d, const wchar_t *__restrict s) {
  return kest::wcpcpy(d, s);
}
KEST_EXPORT KEST_STRING_SHELL wchar_t *wcscpy(wchar_t *__restrict d, const wchar_t *__restrict s) {
  return kest::wcscpy(d, s);
}
KEST_EXPORT KEST_STRING_SHELL wchar_t *wcscat(wchar_t *__restrict d, const wchar_t *__restrict s) {
  return kest::wcscat(d, s);
}
}
#endif
