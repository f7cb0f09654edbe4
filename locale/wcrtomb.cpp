// wcrtomb, wctomb, c32rtomb, btowc and wctob. The conversion state is never needed: every wide
// character converts on its own.
#include <errno.h>
#include <stdio.h>
#include <uchar.h>
#include <wchar.h>

#include "locale/locale_object.h"
#include "locale/multibyte.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT size_t wcrtomb(char *__restrict s, wchar_t wc, mbstate_t *__restrict) {
  // A null s asks for the length of a NUL character, which is 1 in both encodings.
  if (!s) return 1;
  int r = encode_one(s, u32(wc), current_is_utf8());
  if (r < 0) {
    errno = EILSEQ;
    return conversion_error;
  }
  return usize(r);
}

KEST_EXPORT int wctomb(char *s, wchar_t wc) {
  // Zero tells the caller that the encoding has no shift state.
  if (!s) return 0;
  // The size_t error value becomes -1 as an int.
  return int(wcrtomb(s, wc, nullptr));
}

KEST_EXPORT size_t c32rtomb(char *__restrict s, char32_t c32, mbstate_t *__restrict ps) {
  return wcrtomb(s, wchar_t(c32), ps);
}

KEST_EXPORT wint_t btowc(int c) {
  if (c == EOF) return WEOF;
  u32 b = u32(c);
  if (b < 0x80) return b;
  // In UTF-8 a byte from 80 up is no character by itself. In the C encoding E9 becomes U+DFE9.
  if (b > 0xFF || current_is_utf8()) return WEOF;
  return 0xDF80 + (b - 0x80);
}

KEST_EXPORT int wctob(wint_t wc) {
  if (wc < 0x80) return int(wc);
  // The unsigned difference checks both ends of the range at once; U+DFE9 gives E9 back.
  if (!current_is_utf8() && wc - 0xDF80 < 0x80) return int(wc - 0xDF00);
  return EOF;
}

}
