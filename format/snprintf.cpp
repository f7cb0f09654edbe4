// snprintf, vsnprintf, sprintf, vsprintf: formatted output into memory.
#include <stdarg.h>
#include <stdio.h>

#include "format/format.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// The other three functions here all end in this one, so errno is read and set in one place.
KEST_EXPORT int vsnprintf(char *__restrict array, usize n, const char *__restrict format, va_list ap) {
  thread_descriptor *self = current_thread();
  // Takes errno before any formatting runs, so the context starts with the caller's value.
  format_context ctx{self->errno_value, 0};
  int r = format_to_buffer(array, n, format, ap, ctx);
  // Stores errno only for a negative result with a recorded error.
  if (r < 0 && ctx.error_number) self->errno_value = ctx.error_number;
  return r;
}

KEST_EXPORT int snprintf(char *__restrict array, usize n, const char *__restrict format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = vsnprintf(array, n, format, ap);
  va_end(ap);
  return r;
}

KEST_EXPORT int vsprintf(char *__restrict array, const char *__restrict format, va_list ap) {
  // No size is passed, so int_max is the bound and the caller's array must hold the whole result
  // and its NUL.
  return vsnprintf(array, int_max, format, ap);
}

KEST_EXPORT int sprintf(char *__restrict array, const char *__restrict format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = vsnprintf(array, int_max, format, ap);
  va_end(ap);
  return r;
}

}
