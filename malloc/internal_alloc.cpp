// Page-granular stand-in for the internal allocation entries: private memory is requested rarely
// (one exit-handler block per 32 registrations), so whole anonymous pages serve until the slab
// allocator provides these entries.
#include "malloc/internal_alloc.h"

#include "runtime/syscall.h"

namespace kest {

void *internal_calloc(usize count, usize size) {
  usize total;
  if (__builtin_mul_overflow(count, size, &total)) return nullptr;
  if (total == 0) total = 1;
  long r = raw_syscall(SYS_mmap, 0, align_up(total, 4096), 3 /* read|write */, 0x22 /* private|anonymous */, -1, 0);
  return is_error_result(r) ? nullptr : (void *)r;
}

void *internal_malloc(usize size) { return internal_calloc(1, size); }

}  // namespace kest
