// wcsrtombs, wcsnrtombs and wcstombs: wide strings to multibyte strings. With less than four bytes
// of room left a character is encoded into a scratch buffer first and stored only if it fits.
#include <errno.h>
#include <stdlib.h>
#include <wchar.h>

#include "locale/locale_object.h"
#include "locale/multibyte.h"
#include "support/export.h"

using namespace kest;

namespace {

// Converts at most `limit` characters of *src into dst (n bytes).
usize convert_wide_string(char *dst, const wchar_t **src, usize limit, usize n) {
  bool utf8 = current_is_utf8();
  const wchar_t *ws = *src;
  char tmp[4];
  usize count = 0;
  if (!dst) {
    for (; limit && *ws; ++ws, --limit) {
      int r = encode_one(tmp, u32(*ws), utf8);
      if (r < 0) {
        errno = EILSEQ;
        return conversion_error;
      }
      count += usize(r);
    }
    return count;
  }
  for (; limit; ++ws, --limit) {
    u32 wc = u32(*ws);
    if (wc == 0) {
      if (n == 0) break;
      *dst = 0;
      *src = nullptr;
      return count;
    }
    int r;
    if (n >= 4) {
      r = encode_one(dst, wc, utf8);
    } else {
      r = encode_one(tmp, wc, utf8);
      if (r > 0) {
        if (usize(r) > n) break;
        __builtin_memcpy(dst, tmp, usize(r));
      }
    }
    if (r < 0) {
      *src = ws;
      errno = EILSEQ;
      return conversion_error;
    }
    dst += r;
    n -= usize(r);
    count += usize(r);
  }
  *src = ws;
  return count;
}

}  // namespace

extern "C" {

KEST_EXPORT size_t wcsrtombs(char *__restrict dst, const wchar_t **__restrict src, size_t n,
                             mbstate_t *__restrict) {
  return convert_wide_string(dst, src, usize(-1), n);
}

KEST_EXPORT size_t wcsnrtombs(char *__restrict dst, const wchar_t **__restrict src, size_t nwc, size_t n,
                              mbstate_t *__restrict) {
  return convert_wide_string(dst, src, nwc, n);
}

KEST_EXPORT size_t wcstombs(char *__restrict dst, const wchar_t *__restrict src, size_t n) {
  const wchar_t *s = src;
  return convert_wide_string(dst, &s, usize(-1), n);
}

}
