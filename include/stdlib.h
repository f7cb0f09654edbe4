/* <stdlib.h>: general utilities. */
#ifndef _STDLIB_H
#define _STDLIB_H

#include <features.h>

#define __KEST_NEED_NULL
#define __KEST_NEED_size_t
#define __KEST_NEED_wchar_t
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

#define EXIT_SUCCESS 0
#define EXIT_FAILURE 1

typedef struct {
    int quot;
    int rem;
} div_t;

typedef struct {
    long quot;
    long rem;
} ldiv_t;

#if __KEST_C99
__KEST_EXTENSION typedef struct {
    long long quot;
    long long rem;
} lldiv_t;
#endif

/* ---- ISO C ---------------------------------------------------------- */

__KEST_NORETURN void abort(void) __KEST_NOEXCEPT;
int atexit(void (*)(void)) __KEST_NOEXCEPT;
__KEST_NORETURN void exit(int);
__KEST_NORETURN void _Exit(int) __KEST_NOEXCEPT;
char *getenv(const char *) __KEST_NOEXCEPT;

#if __KEST_C11
int at_quick_exit(void (*)(void)) __KEST_NOEXCEPT;
__KEST_NORETURN void quick_exit(int);
#endif

/* ---- GNU ------------------------------------------------------------ */

#if __KEST_GNU
char *secure_getenv(const char *) __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _STDLIB_H */
