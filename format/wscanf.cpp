// wscanf, fwscanf, swscanf and their v forms (also under their __isoc99_ names).
//
// swscanf reads its wide string through a stream on the stack whose read hook converts the string
// into the stream's buffer a window at a time, in the encoding of the calling thread's locale.
#include <stdarg.h>
#include <stdio.h>
#include <wchar.h>

#include "format/scan_engine.h"
#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

namespace {

usize wide_string_source(FILE *f, unsigned char *dst, usize length) {
  const wchar_t *s = static_cast<const wchar_t *>(f->hook_data);
  if (!s) return 0;
  usize n = wcsrtombs(reinterpret_cast<char *>(f->buffer), &s, f->buffer_size, nullptr);
  if (n == (usize)-1) {
    f->read_pos = f->read_end = nullptr;
    return 0;
  }
  f->hook_data = const_cast<wchar_t *>(s);
  f->read_pos = f->buffer;
  f->read_end = f->buffer + n;
  if (!length || !n) return 0;
  *dst = *f->read_pos++;
  return 1;
}

}  // namespace

extern "C" {

#pragma GCC diagnostic ignored "-Wmissing-attributes"

KEST_EXPORT int vfwscanf(FILE *__restrict f, const wchar_t *__restrict format, va_list ap) {
  return wide_scan_engine(f, format, ap);
}
KEST_ALIAS(vfwscanf, __isoc99_vfwscanf);

KEST_EXPORT int vwscanf(const wchar_t *__restrict format, va_list ap) { return vfwscanf(stdin, format, ap); }
KEST_ALIAS(vwscanf, __isoc99_vwscanf);

KEST_EXPORT int vswscanf(const wchar_t *__restrict s, const wchar_t *__restrict format, va_list ap) {
  unsigned char storage[unget_reserve + 256];
  FILE f = {};
  f.buffer = storage + unget_reserve;
  f.buffer_size = 256;
  f.hook_data = const_cast<wchar_t *>(s);
  f.read_hook = wide_string_source;
  f.lock_owner = -1;
  f.line_break = -1;
  f.stream_flags = stream_no_write;
  return wide_scan_engine(&f, format, ap);
}
KEST_ALIAS(vswscanf, __isoc99_vswscanf);

KEST_EXPORT int fwscanf(FILE *__restrict f, const wchar_t *__restrict format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = vfwscanf(f, format, ap);
  va_end(ap);
  return r;
}
KEST_ALIAS(fwscanf, __isoc99_fwscanf);

KEST_EXPORT int wscanf(const wchar_t *__restrict format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = vfwscanf(stdin, format, ap);
  va_end(ap);
  return r;
}
KEST_ALIAS(wscanf, __isoc99_wscanf);

KEST_EXPORT int swscanf(const wchar_t *__restrict s, const wchar_t *__restrict format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = vswscanf(s, format, ap);
  va_end(ap);
  return r;
}
KEST_ALIAS(swscanf, __isoc99_swscanf);

}
