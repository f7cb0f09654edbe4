/*
 * <assert.h>: diagnostics.
 *
 * The assert macro is redefined on every inclusion, following NDEBUG as it
 * is defined at that point; only the declarations are included once.
 */
#include <features.h>

#ifndef _ASSERT_H
#define _ASSERT_H

__KEST_BEGIN_DECLS

/* Reports the failed expression on stderr and aborts. */
__KEST_NORETURN void __assert_fail(const char *, const char *, unsigned int,
                                   const char *) __KEST_NOEXCEPT;

__KEST_END_DECLS

/* The enclosing function's name: __func__ from C99 and C++11 on; older
   modes use the GNU spelling, marked so that -pedantic accepts it. */
# if __KEST_STDC_VERSION >= 199901L || __KEST_CPLUSPLUS >= 201103L
#  define __KEST_ASSERT_FUNCTION __func__
# elif defined(__GNUC__)
#  define __KEST_ASSERT_FUNCTION (__extension__ __FUNCTION__)
# else
#  define __KEST_ASSERT_FUNCTION "?"
# endif

/* static_assert is a keyword in C++11 and in C23 (202311L; the draft
   modes of older compilers, 202000L, do not have the keywords yet). */
# if !defined(__cplusplus) && __KEST_STDC_VERSION >= 201112L \
     && __KEST_STDC_VERSION < 202311L
#  define static_assert _Static_assert
# endif

#endif /* _ASSERT_H */

#undef assert
/* The variadic forms accept expressions with unparenthesised commas
   (template arguments, compound literals). */
#if defined(NDEBUG)
# if __KEST_STDC_VERSION >= 199901L || __KEST_CPLUSPLUS >= 201103L
#  define assert(...) ((void)0)
# else
#  define assert(expression) ((void)0)
# endif
#elif __KEST_STDC_VERSION >= 199901L || __KEST_CPLUSPLUS >= 201103L
# define assert(...)                                                        \
    ((__VA_ARGS__) ? (void)0                                               \
                   : __assert_fail(#__VA_ARGS__, __FILE__, __LINE__,       \
                                   __KEST_ASSERT_FUNCTION))
#else
# define assert(expression)                                                 \
    ((expression) ? (void)0                                                \
                  : __assert_fail(#expression, __FILE__, __LINE__,         \
                                  __KEST_ASSERT_FUNCTION))
#endif
