// Non-interposable allocation entries for library-private memory (exit-handler blocks, loader
// records, locale maps and the like). They always reach this library's allocator, whatever malloc a
// program supplies, and their blocks go back through internal_free.
#pragma once

#include "support/types.h"

// Declarations of the library's own internal names: referred to directly, not through the GOT.
#pragma GCC visibility push(hidden)

namespace kest {

void *internal_malloc(usize size);
void *internal_calloc(usize count, usize size);
void internal_free(void *p);

// Hands a range of otherwise unused memory (the ends of the pages of the modules' writable
// segments) to the allocator. Used by the loader only, before the program runs.
void donate_to_allocator(void *start, void *end);

// Set by the loader when `malloc`, respectively `aligned_alloc`, resolves to a definition outside
// this library.
extern int malloc_interposed;
extern int aligned_alloc_interposed;

}  // namespace kest

#pragma GCC visibility pop
