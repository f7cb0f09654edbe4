// fgetws and fputws: wide lines and strings.
#include <wchar.h>

#include "stdio/wide_stream.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT wchar_t *fgetws(wchar_t *__restrict s, int n, FILE *__restrict f) {
  if (n == 0) return s;
  stream_guard g(f);
  int k = 0;
  while (k < n - 1) {
    wint_t c = getwc_unlocked_body(f);
    if (c == WEOF) break;
    s[k++] = (wchar_t)c;
    if (c == L'\n') break;
  }
  s[k] = 0;
  if ((f->stream_flags & stream_error) || !k) return nullptr;
  return s;
}
KEST_ALIAS(fgetws, fgetws_unlocked);

// Converts in chunks through a local buffer; the result is the byte count of the last chunk.
KEST_EXPORT int fputws(const wchar_t *__restrict text, FILE *__restrict f) {
  stream_guard g(f);
  orient_stream(f, 1);
  stream_locale_scope scope(f);
  unsigned char chunk[1024];
  mbstate_t state = {};
  usize n = 0;
  const wchar_t *s = text;
  while (s) {
    n = wcsrtombs(reinterpret_cast<char *>(chunk), &s, sizeof chunk, &state);
    if (n == (usize)-1) return -1;
    if (stream_write_bytes(chunk, n, f) != n) return -1;
    if (!n) break;
  }
  return (int)n;
}
KEST_ALIAS(fputws, fputws_unlocked);

}
