/* <stdalign.h>: alignment specifiers. */
#ifndef _STDALIGN_H
#define _STDALIGN_H

#include <features.h>

__KEST_BEGIN_DECLS

/* alignas and alignof are keywords in C++11 and in C23 (202311L; the
   draft modes of older compilers, 202000L, do not have them yet). */
#if !defined(__cplusplus) && __KEST_STDC_VERSION < 202311L
# define alignas _Alignas
# define alignof _Alignof
#endif
#define __alignas_is_defined 1
#define __alignof_is_defined 1

__KEST_END_DECLS

#endif /* _STDALIGN_H */
