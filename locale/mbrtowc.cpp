// mbrtowc and the functions built on it: mbrlen, mbrtoc32, mbtowc, mblen, mbsinit.
#include <errno.h>
#include <uchar.h>
#include <wchar.h>

#include "locale/locale_object.h"
#include "locale/multibyte.h"
#include "support/export.h"

namespace kest {

// The core of mbrtowc on the state word `st`.
static usize convert_to_wide(wchar_t *pwc, const char *s, usize n, u32 *st) {
  // A negative state word marks a character begun by an earlier call. A null s asks for a return
  // to the initial state, which is an error in the middle of a character.
  if (!s) {
    if (i32(*st) < 0) {
      *st = 0;
      errno = EILSEQ;
      return conversion_error;
    }
    return 0;
  }
  if (n == 0) return conversion_incomplete;
  const u8 *p = reinterpret_cast<const u8 *>(s);
  u32 wc;
  usize r;
  // The state decides which range the next byte may lie in. The rest is read as UTF-8 without
  // asking the locale again.
  if (i32(*st) < 0) {
    u32 low, high;
    continuation_range(*st, &low, &high);
    r = utf8_continue(p, n, st, &wc, low, high);
  } else {
    *st = 0;
    r = decode_one(p, n, st, &wc, current_is_utf8());
  }
  if (r == conversion_error) {
    errno = EILSEQ;
    return r;
  }
  if (r == conversion_incomplete) return r;
  if (pwc) *pwc = wchar_t(wc);
  // A converted null character is reported as 0, not as its length of one byte.
  return wc ? r : 0;
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT size_t mbrtowc(wchar_t *__restrict pwc, const char *__restrict s, size_t n,
                           mbstate_t *__restrict ps) {
  // mbrtowc, mbrlen and mbrtoc32 each own a private state for a null ps, so their unfinished
  // characters do not mix.
  static mbstate_t internal;
  return convert_to_wide(pwc, s, n, &(ps ? ps : &internal)->__state);
}

KEST_EXPORT size_t mbrlen(const char *__restrict s, size_t n, mbstate_t *__restrict ps) {
  static mbstate_t internal;
  return convert_to_wide(nullptr, s, n, &(ps ? ps : &internal)->__state);
}

KEST_EXPORT size_t mbrtoc32(char32_t *__restrict pc32, const char *__restrict s, size_t n,
                            mbstate_t *__restrict ps) {
  static mbstate_t internal;
  if (!s) {
    s = "";
    n = 1;
    pc32 = nullptr;
  }
  return convert_to_wide(reinterpret_cast<wchar_t *>(pc32), s, n, &(ps ? ps : &internal)->__state);
}

// Stateless: a character that needs more than n bytes is an error, never "incomplete".
KEST_EXPORT int mbtowc(wchar_t *__restrict pwc, const char *__restrict s, size_t n) {
  if (!s) return 0;
  if (n == 0) {
    errno = EILSEQ;
    return -1;
  }
  // The state is local, so a partial character is forgotten on return and has to be reported as an
  // error.
  u32 st = 0;
  usize r = convert_to_wide(pwc, s, n, &st);
  if (r == conversion_incomplete) {
    errno = EILSEQ;
    return -1;
  }
  return int(r);
}

KEST_EXPORT int mblen(const char *s, size_t n) { return mbtowc(nullptr, s, n); }

KEST_EXPORT int mbsinit(const mbstate_t *ps) { return !ps || ps->__state == 0; }

}
