// ungetwc: the encoded bytes of one wide character go back in front of the read position.
#include <wchar.h>

#include "stdio/wide_stream.h"
#include "support/export.h"

extern "C" KEST_EXPORT wint_t ungetwc(wint_t wc, FILE *f) {
  using namespace kest;
  stream_guard g(f);
  make_wide(f);
  stream_locale_scope scope(f);
  if (!f->read_pos) stream_to_read(f);
  if (!f->read_pos || wc == WEOF) return WEOF;
  char bytes[4];
  usize n;
  if (wc < 128) {
    bytes[0] = (char)wc;
    n = 1;
  } else {
    mbstate_t state = {};
    n = wcrtomb(bytes, (wchar_t)wc, &state);
    if (n == (usize)-1) return WEOF;
  }
  if (f->read_pos - (f->buffer - unget_reserve) < (isize)n) return WEOF;
  f->read_pos -= n;
  __builtin_memcpy(f->read_pos, bytes, n);
  f->stream_flags &= ~stream_eof;
  return wc;
}
