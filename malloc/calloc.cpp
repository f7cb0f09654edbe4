// calloc: allocates through the public malloc, so a program's own allocator serves it too, and
// zeroes only what is not known to be fresh.
#include <errno.h>

#include "malloc/allocator.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"

using namespace kest;

extern "C" {
void *malloc(__SIZE_TYPE__);

KEST_EXPORT_WEAK void *calloc(__SIZE_TYPE__ count, __SIZE_TYPE__ size) {
  usize total;
  if (__builtin_mul_overflow(count, size, &total)) {
    current_thread()->errno_value = ENOMEM;
    return nullptr;
  }
  u8 *p = static_cast<u8 *>(malloc(total));
  if (!p) return nullptr;
  // Memory from a program-supplied malloc cannot be asked about.
  if (!malloc_is_interposed() && slab_is_zeroed(p)) return p;
  zero_avoiding_clean_pages(p, total);
  return p;
}
}
