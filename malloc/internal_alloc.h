// Non-interposable allocation entries for library-private memory (exit-handler blocks, loader
// records, locale maps and the like). A program that replaces malloc never sees these blocks.
#pragma once

#include "support/types.h"

namespace kest {

void *internal_malloc(usize size);
void *internal_calloc(usize count, usize size);

}  // namespace kest
