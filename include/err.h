/* <err.h>: formatted diagnostics on standard error, with and without the error text. */
#ifndef _ERR_H
#define _ERR_H

#include <features.h>
#include <stdarg.h>

/* Declares each diagnostic in two forms, one with variable arguments and one, named with a v,
   taking a va_list; the err forms also take an exit status and do not return. */
__KEST_BEGIN_DECLS

void warn(const char *, ...) __KEST_PRINTF_LIKE(1, 2);
/* The 0 limits the compiler's check to the format string, since a va_list hides the arguments. */
void vwarn(const char *, va_list) __KEST_PRINTF_LIKE(1, 0);
void warnx(const char *, ...) __KEST_PRINTF_LIKE(1, 2);
void vwarnx(const char *, va_list) __KEST_PRINTF_LIKE(1, 0);
__KEST_NORETURN void err(int, const char *, ...) __KEST_PRINTF_LIKE(2, 3);
__KEST_NORETURN void verr(int, const char *, va_list) __KEST_PRINTF_LIKE(2, 0);
__KEST_NORETURN void errx(int, const char *, ...) __KEST_PRINTF_LIKE(2, 3);
__KEST_NORETURN void verrx(int, const char *, va_list) __KEST_PRINTF_LIKE(2, 0);

__KEST_END_DECLS

#endif /* _ERR_H */
