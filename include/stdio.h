/* <stdio.h>: standard input and output. */
#ifndef _STDIO_H
#define _STDIO_H

#include <features.h>

#define __KEST_NEED_NULL
#define __KEST_NEED_size_t
#if __KEST_POSIX >= 200809L
# define __KEST_NEED_va_list
#endif
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

/* ---- Formatted output into memory ----------------------------------- */

int sprintf(char *__KEST_RESTRICT, const char *__KEST_RESTRICT, ...) __KEST_NOEXCEPT;
int vsprintf(char *__KEST_RESTRICT, const char *__KEST_RESTRICT, __kest_va_list) __KEST_NOEXCEPT;
#if __KEST_C99 || __KEST_XOPEN >= 500
int snprintf(char *__KEST_RESTRICT, size_t, const char *__KEST_RESTRICT, ...) __KEST_NOEXCEPT;
int vsnprintf(char *__KEST_RESTRICT, size_t, const char *__KEST_RESTRICT, __kest_va_list)
    __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _STDIO_H */
