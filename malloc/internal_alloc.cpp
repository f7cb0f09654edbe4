// The library-private allocation entries: this allocator's own algorithms, never a program's
// replacement malloc.
#include "malloc/internal_alloc.h"

#include <errno.h>

#include "malloc/allocator.h"
#include "runtime/thread_descriptor.h"

namespace kest {

void *internal_malloc(usize n) { return allocate(n); }

void *internal_calloc(usize count, usize size) {
  usize total;
  if (__builtin_mul_overflow(count, size, &total)) {
    current_thread()->errno_value = ENOMEM;
    return nullptr;
  }
  u8 *p = static_cast<u8 *>(allocate(total));
  if (p && !slab_is_zeroed(p)) zero_avoiding_clean_pages(p, total);
  return p;
}

void internal_free(void *p) { release_allocation(p); }

}  // namespace kest
