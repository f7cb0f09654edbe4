// fwide: a stream's orientation, decided once; with it the encoding of its wide characters.
#include <wchar.h>

#include "stdio/wide_stream.h"
#include "support/export.h"

namespace kest {

int orient_stream(FILE *f, int mode) {
  if (mode) {
    // The encoding is the one of the calling thread's locale when the stream is first asked to
    // take an orientation: one byte per character for a single-byte locale, else UTF-8.
    if (!f->wide_locale) f->wide_locale = current_is_utf8() ? &utf8_locale_object : &c_locale_object;
    if (!f->orientation) f->orientation = mode > 0 ? 1 : -1;
  }
  return f->orientation;
}

}  // namespace kest

extern "C" KEST_EXPORT int fwide(FILE *f, int mode) {
  kest::stream_guard g(f);
  return kest::orient_stream(f, mode);
}
