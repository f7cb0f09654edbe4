// Non-interposable allocation entries for library-private memory (exit-handler blocks, loader
// records, locale maps and the like). They always reach this library's allocator, whatever malloc a
// program supplies, and their blocks go back through internal_free.
#pragma once

#include "support/types.h"

namespace kest {

void *internal_malloc(usize size);
void *internal_calloc(usize count, usize size);
void internal_free(void *p);

}  // namespace kest
