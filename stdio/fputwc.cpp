// fputwc and its aliases: one wide character encoded into the stream's bytes.
#include <errno.h>
#include <wchar.h>

#include "locale/multibyte.h"
#include "stdio/wide_stream.h"
#include "support/export.h"

namespace kest {

wint_t putwc_unlocked_body(wchar_t wc, FILE *f) {
  make_wide(f);
  // ASCII takes the byte path, so that line buffering sees the newline as for bytes.
  if ((u32)wc < 128) {
    if (putc_fast((int)wc, f) == EOF) return WEOF;
    return (wint_t)wc;
  }
  // Other characters are encoded in the stream's own encoding, straight into the buffer when
  // there is room for the longest form.
  bool utf8 = stream_is_utf8(f);
  int n;
  if (f->write_pos && f->write_pos + 4 < f->write_end) {
    n = encode_one(reinterpret_cast<char *>(f->write_pos), (u32)wc, utf8);
    if (n >= 0) f->write_pos += n;
  } else {
    char bytes[4];
    n = encode_one(bytes, (u32)wc, utf8);
    if (n >= 0 && stream_write_bytes(reinterpret_cast<unsigned char *>(bytes), (usize)n, f) != (usize)n) {
      f->stream_flags |= stream_error;
      return WEOF;
    }
  }
  if (n < 0) {
    current_thread()->errno_value = EILSEQ;
    f->stream_flags |= stream_error;
    return WEOF;
  }
  return (wint_t)wc;
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT wint_t fputwc(wchar_t wc, FILE *f) {
  stream_guard g(f);
  return putwc_unlocked_body(wc, f);
}
KEST_ALIAS(fputwc, putwc);

KEST_EXPORT wint_t fputwc_unlocked(wchar_t wc, FILE *f) { return putwc_unlocked_body(wc, f); }
KEST_ALIAS(fputwc_unlocked, __fputwc_unlocked);
KEST_ALIAS(fputwc_unlocked, putwc_unlocked);

KEST_EXPORT wint_t putwchar(wchar_t wc) { return fputwc(wc, stdout); }
KEST_ALIAS(putwchar, putwchar_unlocked);

}
