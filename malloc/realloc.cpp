// realloc: in place while the new size fits the slot and its class is not two or more below the
// slab's; direct mappings grow and shrink with mremap; otherwise allocate, copy and free.
#include "malloc/allocator.h"
#include "support/export.h"

extern "C" KEST_EXPORT_WEAK void *realloc(void *p, __SIZE_TYPE__ n) { return kest::reallocate(p, n); }
