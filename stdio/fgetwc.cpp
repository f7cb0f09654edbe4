// fgetwc and its aliases: one wide character decoded from the stream's bytes.
#include <errno.h>
#include <stdlib.h>
#include <wchar.h>

#include "locale/multibyte.h"
#include "stdio/wide_stream.h"
#include "support/export.h"

namespace kest {

wint_t getwc_unlocked_body(FILE *f) {
  make_wide(f);
  // A whole character in the buffer is decoded in place, in the stream's encoding.
  if (f->read_pos != f->read_end) {
    u32 wc, state = 0;
    usize n = decode_one(f->read_pos, (usize)(f->read_end - f->read_pos), &state, &wc, stream_is_utf8(f));
    if (n < conversion_pending_unit) {
      f->read_pos += n;
      return (wint_t)wc;
    }
  }
  // Otherwise byte by byte, across refills, with the stream's encoding as the thread's locale.
  stream_locale_scope scope(f);
  mbstate_t state = {};
  for (bool first = true;; first = false) {
    int c = getc_fast(f);
    if (c == EOF) {
      if (!first) {
        f->stream_flags |= stream_error;
        current_thread()->errno_value = EILSEQ;
      }
      return WEOF;
    }
    char byte = (char)c;
    wchar_t wc;
    usize r = mbrtowc(&wc, &byte, 1, &state);
    if (r == (usize)-1) {
      // A bad first byte is consumed; a bad later one stays for the next read.
      if (!first) {
        f->stream_flags |= stream_error;
        ungetc(c, f);
      }
      return WEOF;
    }
    if (r != (usize)-2) return (wint_t)wc;
  }
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT wint_t fgetwc(FILE *f) {
  stream_guard g(f);
  return getwc_unlocked_body(f);
}
KEST_ALIAS(fgetwc, getwc);

KEST_EXPORT wint_t fgetwc_unlocked(FILE *f) { return getwc_unlocked_body(f); }
KEST_ALIAS(fgetwc_unlocked, __fgetwc_unlocked);
KEST_ALIAS(fgetwc_unlocked, getwc_unlocked);

KEST_EXPORT wint_t getwchar(void) { return fgetwc(stdin); }
KEST_ALIAS(getwchar, getwchar_unlocked);

}
