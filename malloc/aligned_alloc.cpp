// aligned_alloc: an allocation whose address is a multiple of a power-of-two alignment.
#include <errno.h>

#include "malloc/allocator.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT_WEAK void *aligned_alloc(__SIZE_TYPE__ align, __SIZE_TYPE__ n) {
  int error = 0;
  usize total;
  if (align & (align - 1))
    error = EINVAL;
  else if (__builtin_add_overflow(n, align, &total) || align > 0x7FFFFFFFFul)
    error = ENOMEM;
  // This allocator cannot align memory that a program-supplied malloc hands out.
  else if (malloc_is_interposed() && !aligned_alloc_is_interposed())
    error = ENOMEM;
  if (error) {
    current_thread()->errno_value = error;
    return nullptr;
  }
  return aligned_allocate(align, n);
}
// The compiler knows the standard name's attributes; the second name is only compared by address.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-attributes"
KEST_HIDDEN_ALIAS(aligned_alloc, __kest_own_aligned_alloc);
#pragma GCC diagnostic pop
}
