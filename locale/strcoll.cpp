// Collation: every locale collates in code order, so strcoll is strcmp and strxfrm a copy.
#include <string.h>
#include <wchar.h>

#include "support/export.h"

extern "C" {

KEST_EXPORT int strcoll(const char *a, const char *b) { return strcmp(a, b); }
KEST_EXPORT int strcoll_l(const char *a, const char *b, locale_t) { return strcmp(a, b); }

// The result is the length of src; src is copied only when it fits with its terminator.
KEST_EXPORT size_t strxfrm(char *__restrict dst, const char *__restrict src, size_t n) {
  size_t length = strlen(src);
  if (n > length) memcpy(dst, src, length + 1);
  return length;
}
KEST_EXPORT size_t strxfrm_l(char *__restrict dst, const char *__restrict src, size_t n, locale_t) {
  return strxfrm(dst, src, n);
}

KEST_EXPORT int wcscoll(const wchar_t *a, const wchar_t *b) { return wcscmp(a, b); }
KEST_EXPORT int wcscoll_l(const wchar_t *a, const wchar_t *b, locale_t) { return wcscmp(a, b); }

// Unlike strxfrm, a destination too small still receives as much as fits, terminated.
KEST_EXPORT size_t wcsxfrm(wchar_t *__restrict dst, const wchar_t *__restrict src, size_t n) {
  size_t length = wcslen(src);
  if (n > length) {
    wmemcpy(dst, src, length + 1);
  } else if (n) {
    wmemcpy(dst, src, n - 1);
    dst[n - 1] = 0;
  }
  return length;
}
KEST_EXPORT size_t wcsxfrm_l(wchar_t *__restrict dst, const wchar_t *__restrict src, size_t n, locale_t) {
  return wcsxfrm(dst, src, n);
}

}
