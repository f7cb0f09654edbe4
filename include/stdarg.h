/* <stdarg.h>: variable arguments, over the compiler's built-ins. */
#ifndef _STDARG_H
#define _STDARG_H

#include <features.h>

#define __KEST_NEED_va_list
#include <bits/kest_types.h>

/* Maps the variable-argument macros onto compiler built-ins; each va_start or va_copy needs a
   matching va_end in the same function before it returns. */
__KEST_BEGIN_DECLS

#define va_start(ap, last) __builtin_va_start(ap, last)
#define va_arg(ap, type) __builtin_va_arg(ap, type)
#define va_end(ap) __builtin_va_end(ap)
#if __KEST_C99
# define va_copy(dest, src) __builtin_va_copy(dest, src)
#endif
#define __va_copy(dest, src) __builtin_va_copy(dest, src)

__KEST_END_DECLS

#endif /* _STDARG_H */
