// reallocarray: realloc of count * size bytes, through the public realloc, failing on overflow.
#include <errno.h>

#include "runtime/thread_descriptor.h"
#include "support/export.h"

extern "C" {
void *realloc(void *, __SIZE_TYPE__);

KEST_EXPORT_WEAK void *reallocarray(void *p, __SIZE_TYPE__ count, __SIZE_TYPE__ size) {
  __SIZE_TYPE__ total;
  if (__builtin_mul_overflow(count, size, &total)) {
    kest::current_thread()->errno_value = ENOMEM;
    return nullptr;
  }
  return realloc(p, total);
}
}
