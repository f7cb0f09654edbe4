// memalign: aligned_alloc through the public name.
#include "support/export.h"

extern "C" {
void *aligned_alloc(__SIZE_TYPE__, __SIZE_TYPE__);

KEST_EXPORT_WEAK void *memalign(__SIZE_TYPE__ align, __SIZE_TYPE__ n) { return aligned_alloc(align, n); }
}
