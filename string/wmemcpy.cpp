// wmemcpy, wmemmove and wmemset.
#include "string/string_core.h"

namespace kest {

wchar_t *wmemcpy(wchar_t *__restrict d, const wchar_t *__restrict s, usize n) {
  return static_cast<wchar_t *>(memcpy(d, s, n * sizeof(wchar_t)));
}

// memmove copies backward exactly when the destination starts inside the source block, that is
// when (d - s), as an unsigned byte distance, is below n * 4.
wchar_t *wmemmove(wchar_t *d, const wchar_t *s, usize n) {
  return static_cast<wchar_t *>(memmove(d, s, n * sizeof(wchar_t)));
}

wchar_t *wmemset(wchar_t *d, wchar_t c, usize n) {
  for (usize i = 0; i < n; ++i) d[i] = c;
  return d;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL wchar_t *wmemcpy(wchar_t *__restrict d, const wchar_t *__restrict s, size_t n) {
  return kest::wmemcpy(d, s, n);
}
KEST_EXPORT KEST_STRING_SHELL wchar_t *wmemmove(wchar_t *d, const wchar_t *s, size_t n) { return kest::wmemmove(d, s, n); }
KEST_EXPORT KEST_STRING_SHELL wchar_t *wmemset(wchar_t *d, wchar_t c, size_t n) { return kest::wmemset(d, c, n); }
}
#endif
