/* <stdbool.h>: boolean type and values. */
#ifndef _STDBOOL_H
#define _STDBOOL_H

#include <features.h>

__KEST_BEGIN_DECLS

/* bool, true and false are keywords in C++ and in C23 (202311L; the
   draft modes of older compilers, 202000L, do not have them yet). */
#if !defined(__cplusplus) && __KEST_STDC_VERSION < 202311L
# define bool _Bool
# define true 1
# define false 0
#endif
#define __bool_true_false_are_defined 1

__KEST_END_DECLS

#endif /* _STDBOOL_H */
