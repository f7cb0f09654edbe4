// perror: "message: error text\n" on stderr, in one locked run.
#include <errno.h>

#include "stdio/stream.h"
#include "support/export.h"

extern "C" char *strerror(int);

using namespace kest;

namespace {
void put_text(const char *s, FILE *f) {
  usize n = 0;
  while (s[n]) ++n;
  stream_write_bytes(reinterpret_cast<const unsigned char *>(s), n, f);
}
}  // namespace

extern "C" KEST_EXPORT void perror(const char *message) {
  const char *text = strerror(errno);
  FILE *f = stderr;
  stream_guard g(f);
  // The diagnostic must not fix the orientation of a stream nobody has used yet.
  int orientation = f->orientation;
  __locale_struct *locale = f->wide_locale;
  if (message && *message) {
    put_text(message, f);
    put_text(": ", f);
  }
  put_text(text, f);
  put_text("\n", f);
  f->orientation = orientation;
  f->wide_locale = locale;
}
