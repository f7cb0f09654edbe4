// posix_memalign: aligned_alloc through the public name, reporting failure as an error number.
#include <errno.h>

#include "runtime/thread_descriptor.h"
#include "support/export.h"

extern "C" {
void *aligned_alloc(__SIZE_TYPE__, __SIZE_TYPE__);

KEST_EXPORT_WEAK int posix_memalign(void **out, __SIZE_TYPE__ align, __SIZE_TYPE__ n) {
  if (align < sizeof(void *)) return EINVAL;
  void *p = aligned_alloc(align, n);
  if (!p) return kest::current_thread()->errno_value;
  *out = p;
  return 0;
}
}
