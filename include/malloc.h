/* <malloc.h>: the allocator's functions, including the traditional extensions. */
#ifndef _MALLOC_H
#define _MALLOC_H

#include <features.h>

#define __KEST_NEED_NULL
#define __KEST_NEED_size_t
#include <bits/kest_types.h>

/* Declares the allocation functions, whose blocks are all released with free; the size attributes
   tell the compiler which arguments give the block's length. */
__KEST_BEGIN_DECLS

void *malloc(size_t) __KEST_NOEXCEPT __KEST_MALLOC_LIKE __KEST_ALLOC_SIZE(1);
void *calloc(size_t, size_t) __KEST_NOEXCEPT __KEST_MALLOC_LIKE __KEST_ALLOC_SIZE2(1, 2);
/* On failure returns null and leaves the old block allocated, so keep the old pointer until the
   result is checked. */
void *realloc(void *, size_t) __KEST_NOEXCEPT __KEST_ALLOC_SIZE(2);
/* Fails if the product of count and size overflows, instead of allocating too little. */
void *reallocarray(void *, size_t, size_t) __KEST_NOEXCEPT __KEST_ALLOC_SIZE2(2, 3);
void free(void *) __KEST_NOEXCEPT;
void *aligned_alloc(size_t, size_t) __KEST_NOEXCEPT __KEST_MALLOC_LIKE __KEST_ALLOC_SIZE(2);
/* Returns an error number instead of setting errno. The alignment must be a power of two and a
   multiple of sizeof(void *). */
int posix_memalign(void **, size_t, size_t) __KEST_NOEXCEPT;
void *memalign(size_t, size_t) __KEST_NOEXCEPT __KEST_MALLOC_LIKE __KEST_ALLOC_SIZE(2);
void *valloc(size_t) __KEST_NOEXCEPT __KEST_MALLOC_LIKE __KEST_ALLOC_SIZE(1);
size_t malloc_usable_size(void *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _MALLOC_H */
