// syscall_failed, syscall and __errno_location.
#include "runtime/syscall.h"

#include <stdarg.h>

#include "runtime/thread_descriptor.h"
#include "support/export.h"

namespace kest {

long syscall_failed(long raw) {
  current_thread()->errno_value = (int)-raw;
  return -1;
}

}  // namespace kest

using namespace kest;

extern "C" {

// Two instructions: read the thread pointer, subtract the constant distance to errno_value.
KEST_EXPORT int *__errno_location(void) { return &current_thread()->errno_value; }

// Always reads six further arguments, whatever the caller passed: the extra registers are harmless.
KEST_EXPORT long syscall(long number, ...) {
  va_list ap;
  va_start(ap, number);
  long a = va_arg(ap, long), b = va_arg(ap, long), c = va_arg(ap, long);
  long d = va_arg(ap, long), e = va_arg(ap, long), f = va_arg(ap, long);
  va_end(ap);
  return finish_syscall(arch::syscall6(number, a, b, c, d, e, f));
}

}
