// valloc: a page-aligned allocation, through the public memalign.
#include "runtime/thread_descriptor.h"
#include "support/export.h"

extern "C" {
void *memalign(__SIZE_TYPE__, __SIZE_TYPE__);

KEST_EXPORT_WEAK void *valloc(__SIZE_TYPE__ n) {
  __SIZE_TYPE__ page = kest::libc_globals.page_bytes ? kest::libc_globals.page_bytes : 4096;
  return memalign(page, n);
}
}
