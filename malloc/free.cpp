// free: the pointer must be a live allocation of this allocator; anything else ends the process.
#include "malloc/allocator.h"
#include "support/export.h"

extern "C" KEST_EXPORT_WEAK void free(void *p) { kest::release_allocation(p); }
