// malloc_usable_size: the size that was asked for (exactly), after full validation of the pointer.
#include "malloc/allocator.h"
#include "support/export.h"

extern "C" KEST_EXPORT_WEAK __SIZE_TYPE__ malloc_usable_size(void *p) { return kest::usable_size(p); }
