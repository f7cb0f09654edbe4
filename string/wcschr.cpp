// wcschr and wcsrchr: both find the terminator when asked for 0.
#include "string/string_core.h"

namespace kest {

wchar_t *wcschr(const wchar_t *s, wchar_t c) {
  for (;; ++s) {
    if (*s == c) return const_cast<wchar_t *>(s);
    if (!*s) return nullptr;
  }
}

wchar_t *wcsrchr(const wchar_t *s, wchar_t c) {
  const wchar_t *p = s + wcslen(s);
  for (;; --p) {
    if (*p == c) return const_cast<wchar_t *>(p);
    if (p == s) return nullptr;
  }
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL wchar_t *wcschr(const wchar_t *s, wchar_t c) { return kest::wcschr(s, c); }
KEST_EXPORT KEST_STRING_SHELL wchar_t *wcsrchr(const wchar_t *s, wchar_t c) { return kest::wcsrchr(s, c); }
}
#endif
