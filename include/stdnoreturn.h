/* <stdnoreturn.h>: the noreturn function specifier. */
#ifndef _STDNORETURN_H
#define _STDNORETURN_H

#include <features.h>

__KEST_BEGIN_DECLS

/* Not in C++, where a noreturn macro would break [[noreturn]]. */
#if !defined(__cplusplus)
# define noreturn _Noreturn
#endif

__KEST_END_DECLS

#endif /* _STDNORETURN_H */
