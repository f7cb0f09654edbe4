/* <stddef.h>: common definitions. */
#ifndef _STDDEF_H
#define _STDDEF_H

#include <features.h>

#define __KEST_NEED_NULL
#define __KEST_NEED_size_t
#define __KEST_NEED_ptrdiff_t
#define __KEST_NEED_wchar_t
#if __KEST_C11
# define __KEST_NEED_max_align_t
#endif
#include <bits/kest_types.h>

/* Supplies NULL, the basic size, difference and character types, and offsetof, which yields a
   member's byte offset as a constant. */
__KEST_BEGIN_DECLS

#define offsetof(type, member) __builtin_offsetof(type, member)

__KEST_END_DECLS

#endif /* _STDDEF_H */
