// dprintf, vdprintf: formatted output to a descriptor, through a stream on the stack that has no
// buffer of its own (vfprintf lends it one for the call) and needs no lock.
#include <stdarg.h>
#include <stdio.h>

#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT int vdprintf(int fd, const char *__restrict format, va_list ap) {
  FILE f{};
  f.descriptor = fd;
  f.write_hook = fd_write_hook;
  f.line_break = -1;
  f.lock_owner = -1;
  f.orientation = -1;
  return vfprintf(&f, format, ap);
}

KEST_EXPORT int dprintf(int fd, const char *__restrict format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = vdprintf(fd, format, ap);
  va_end(ap);
  return r;
}

}
