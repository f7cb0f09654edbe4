// scanf, fscanf, sscanf and their v forms (also under their __isoc99_ names).
//
// sscanf reads its string through a stream on the stack whose read hook exposes the string itself
// as the stream's buffer, a window at a time: the string is never measured in full and never read
// past its terminating NUL.
#include <stdarg.h>
#include <stdio.h>

#include "format/scan_engine.h"
#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

namespace {

// Reads up to `length` bytes of the string at hook_data into dst and makes the bytes after them,
// up to the NUL or 256 bytes further, the stream's read window.
usize string_source(FILE *f, unsigned char *dst, usize length) {
  const unsigned char *s = static_cast<const unsigned char *>(f->hook_data);
  usize span = length + 256, k = 0;
  while (k < span && s[k]) ++k;
  usize n = length < k ? length : k;
  __builtin_memcpy(dst, s, n);
  f->read_pos = const_cast<unsigned char *>(s + n);
  f->read_end = const_cast<unsigned char *>(s + k);
  f->hook_data = const_cast<unsigned char *>(s + k);
  return n;
}

}  // namespace

extern "C" {

// The __isoc99_ names are the same functions; the compiler's knowledge of the standard names'
// attributes (nothrow for the string forms) does not carry over to them.
#pragma GCC diagnostic ignored "-Wmissing-attributes"

KEST_EXPORT int vfscanf(FILE *__restrict f, const char *__restrict format, va_list ap) {
  return scan_engine(f, format, ap);
}
KEST_ALIAS(vfscanf, __isoc99_vfscanf);

KEST_EXPORT int vscanf(const char *__restrict format, va_list ap) { return vfscanf(stdin, format, ap); }
KEST_ALIAS(vscanf, __isoc99_vscanf);

KEST_EXPORT int vsscanf(const char *__restrict s, const char *__restrict format, va_list ap) {
  FILE f = {};
  f.buffer = reinterpret_cast<unsigned char *>(const_cast<char *>(s));
  f.hook_data = const_cast<char *>(s);
  f.read_hook = string_source;
  f.lock_owner = -1;
  f.line_break = -1;
  return scan_engine(&f, format, ap);
}
KEST_ALIAS(vsscanf, __isoc99_vsscanf);

KEST_EXPORT int fscanf(FILE *__restrict f, const char *__restrict format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = vfscanf(f, format, ap);
  va_end(ap);
  return r;
}
KEST_ALIAS(fscanf, __isoc99_fscanf);

KEST_EXPORT int scanf(const char *__restrict format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = vfscanf(stdin, format, ap);
  va_end(ap);
  return r;
}
KEST_ALIAS(scanf, __isoc99_scanf);

KEST_EXPORT int sscanf(const char *__restrict s, const char *__restrict format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = vsscanf(s, format, ap);
  va_end(ap);
  return r;
}
KEST_ALIAS(sscanf, __isoc99_sscanf);

}
