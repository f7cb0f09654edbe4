// mbrtoc16 and c16rtomb: UTF-16 units over the multibyte conversion. A character above U+FFFF
// leaves its low surrogate pending in the state (a positive value), delivered by the next call.
#include <errno.h>
#include <uchar.h>
#include <wchar.h>

#include "locale/multibyte.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT size_t mbrtoc16(char16_t *__restrict pc16, const char *__restrict s, size_t n,
                            mbstate_t *__restrict ps) {
  static mbstate_t internal;
  if (!ps) ps = &internal;
  if (!s) {
    s = "";
    n = 1;
    pc16 = nullptr;
  }
  if (i32(ps->__state) > 0) {
    if (pc16) *pc16 = char16_t(ps->__state);
    ps->__state = 0;
    return conversion_pending_unit;
  }
  wchar_t wc;
  usize r = mbrtowc(&wc, s, n, ps);
  if (r <= 4) {
    u32 c = u32(wc);
    if (c >= 0x10000) {
      ps->__state = 0xDC00 + (c & 0x3FF);
      c = 0xD7C0 + (c >> 10);
    }
    if (pc16) *pc16 = char16_t(c);
  }
  return r;
}

KEST_EXPORT size_t c16rtomb(char *__restrict s, char16_t c16, mbstate_t *__restrict ps) {
  static mbstate_t internal;
  if (!ps) ps = &internal;
  u32 pending = ps->__state;
  if (!s) {
    if (!pending) return 1;
    ps->__state = 0;
    errno = EILSEQ;
    return conversion_error;
  }
  u32 c = c16;
  if (!pending && c - 0xD800 < 0x400) {
    ps->__state = (c - 0xD7C0) << 10;
    return 0;
  }
  if (pending) {
    ps->__state = 0;
    if (c - 0xDC00 >= 0x400) {
      errno = EILSEQ;
      return conversion_error;
    }
    c = pending + (c - 0xDC00);
  }
  return wcrtomb(s, wchar_t(c), nullptr);
}

}
