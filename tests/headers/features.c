/*
 * Feature-test macro handling.  Compiled once per line of
 * feature_cases.txt with EXPECT_* giving the levels <features.h> must
 * derive from that line's flags.  Each feature-dependent name is checked
 * both ways: used when its feature is on, and defined by this file as an
 * ordinary variable (or tested with #ifdef) when it is off, which fails to
 * compile if a header leaked it.
 */
#include <assert.h>
#include <errno.h>
#include <float.h>
#include <inttypes.h>
#include <limits.h>
#include <stdalign.h>
#include <stdarg.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <stdnoreturn.h>
#include <sys/auxv.h>
#include <sys/syscall.h>
/* <unistd.h> is a POSIX header: including it asks for POSIX names. */
#if EXPECT_POSIX
# include <unistd.h>
#endif

#if __KEST_POSIX != EXPECT_POSIX
# error "__KEST_POSIX"
#endif
#if __KEST_XOPEN != EXPECT_XOPEN
# error "__KEST_XOPEN"
#endif
#if __KEST_DEFAULT != EXPECT_DEFAULT
# error "__KEST_DEFAULT"
#endif
#if __KEST_GNU != EXPECT_GNU
# error "__KEST_GNU"
#endif
#if __KEST_C99 != EXPECT_C99
# error "__KEST_C99"
#endif
#if __KEST_C11 != EXPECT_C11
# error "__KEST_C11"
#endif
#if __KEST_C23 != EXPECT_C23
# error "__KEST_C23"
#endif
#if __KEST_LARGEFILE64 != EXPECT_LARGEFILE64
# error "__KEST_LARGEFILE64"
#endif
#if !defined(__kest__) || __kest__ != __KEST_VERSION_MAJOR * 10000 + __KEST_VERSION_MINOR * 100 + __KEST_VERSION_PATCH
# error "__kest__"
#endif

/* ---- GNU ---------------------------------------------------------------- */

#if EXPECT_GNU
char *(*use_secure_getenv)(const char *) = secure_getenv;
char **use_program_invocation_name = &program_invocation_name;
char **use_program_invocation_short_name = &program_invocation_short_name;
# if !defined(SEEK_DATA) || !defined(SEEK_HOLE)
#  error "SEEK_DATA"
# endif
# if EXPECT_POSIX
char ***use_environ = &environ;
# endif
#else
int secure_getenv;
int program_invocation_name;
int program_invocation_short_name;
int environ;
# if defined(SEEK_DATA) || defined(SEEK_HOLE)
#  error "SEEK_DATA leaked"
# endif
#endif

/* ---- BSD and System V --------------------------------------------------- */

#if EXPECT_DEFAULT && EXPECT_POSIX
long (*use_syscall)(long, ...) = syscall;
#elif !EXPECT_DEFAULT
int syscall;
#endif

/* ---- X/Open ------------------------------------------------------------- */

#if EXPECT_XOPEN
# if !defined(LONG_BIT) || !defined(WORD_BIT) || !defined(NL_ARGMAX) || !defined(NZERO)
#  error "X/Open limits"
# endif
# if EXPECT_POSIX && (!defined(_XOPEN_VERSION) || _XOPEN_VERSION != 700)
#  error "_XOPEN_VERSION"
# endif
#elif defined(LONG_BIT) || defined(WORD_BIT) || defined(NL_ARGMAX) || defined(NZERO) \
    || defined(_XOPEN_VERSION)
# error "X/Open name leaked"
#endif

/* ---- POSIX -------------------------------------------------------------- */

#if EXPECT_POSIX
# if !defined(PATH_MAX) || !defined(SSIZE_MAX) || !defined(_POSIX_ARG_MAX) || !defined(IOV_MAX)
#  error "POSIX limits"
# endif
ssize_t use_ssize_t;
off_t use_off_t;
pid_t use_pid_t;
#elif defined(PATH_MAX) || defined(SSIZE_MAX) || defined(NAME_MAX) || defined(PIPE_BUF)
# error "POSIX name leaked"
#endif

#if EXPECT_LARGEFILE64 && EXPECT_POSIX
off64_t use_off64_t;
#elif !EXPECT_LARGEFILE64
int off64_t;
#endif

/* ---- ISO C levels ------------------------------------------------------- */

#if EXPECT_C11
max_align_t use_max_align_t;
int (*use_at_quick_exit)(void (*)(void)) = at_quick_exit;
void (*use_quick_exit)(int) = quick_exit;
#else
int max_align_t;
int at_quick_exit;
int quick_exit;
#endif

#if EXPECT_C99
# if !defined(LLONG_MAX) || !defined(va_copy) || !defined(DECIMAL_DIG) || !defined(FLT_EVAL_METHOD)
#  error "C99 names"
# endif
#else
int lldiv_t;
# if defined(LLONG_MAX) || defined(va_copy) || defined(DECIMAL_DIG) || defined(FLT_EVAL_METHOD)
#  error "C99 name leaked"
# endif
#endif
/* Always available: the name is in the implementation's space. */
#ifndef __va_copy
# error "__va_copy"
#endif

#if EXPECT_C23
# if !defined(INT8_WIDTH) || !defined(CHAR_WIDTH) || !defined(SIZE_WIDTH)
#  error "C23 names"
# endif
#elif defined(INT8_WIDTH) || defined(CHAR_WIDTH) || defined(SIZE_WIDTH)
# error "C23 name leaked"
#endif

/* ---- <stdlib.h>: sorting and pseudo-random numbers ---------------------- */
#if EXPECT_GNU
void (*use_qsort_r)(void *, size_t, size_t, int (*)(const void *, const void *, void *), void *) = qsort_r;
#else
int qsort_r;
#endif
#if EXPECT_XOPEN
long (*use_lrand48)(void) = lrand48;
#else
int lrand48;
#endif
#if EXPECT_XOPEN >= 450
long (*use_random)(void) = random;
#else
int random;
#endif
#if EXPECT_POSIX >= 199506L
int (*use_rand_r)(unsigned int *) = rand_r;
#else
int rand_r;
#endif

/* Names that no header may define in any mode. */
int __KEST_NEED_size_t;
#if defined(__KEST_NEED_NULL) || defined(__KEST_NEED_wchar_t)
# error "request macro left behind"
#endif

/* ---- Language support macros ------------------------------------------ */

#if defined(__STDC_VERSION__)
# define STDC __STDC_VERSION__
#else
# define STDC 0L
#endif
#if defined(__cplusplus)
# define CPLUSPLUS __cplusplus
#else
# define CPLUSPLUS 0L
#endif

#if !defined(__bool_true_false_are_defined) || !defined(__alignas_is_defined) \
    || !defined(__alignof_is_defined)
# error "<stdbool.h>/<stdalign.h> markers"
#endif
#if STDC >= 199901L || CPLUSPLUS
bool use_bool = true;
bool use_false = false;
#endif
#if STDC >= 201112L || CPLUSPLUS >= 201103L
alignas(16) char use_alignas;
static_assert(alignof(long double) == 16, "static_assert and alignof");
#endif
#if STDC >= 201112L
noreturn void use_noreturn(void);
#elif CPLUSPLUS >= 201103L
/* <stdnoreturn.h> must leave the attribute spelling intact. */
[[noreturn]] void use_noreturn(void);
#endif

/* ---- <assert.h>: NDEBUG is honoured at each inclusion ------------------- */

#define NDEBUG
#include <assert.h>
void assert_disabled(void);
void assert_disabled(void)
{
    /* Not evaluated, so not even compiled as an expression. */
    assert(no_such_identifier);
}

#undef NDEBUG
#include <assert.h>
#if defined(__cplusplus)
template <class A, class B> struct both { enum { value = 1 }; };
#endif
void assert_enabled(int);
void assert_enabled(int x)
{
    assert(x != 0);
#if defined(__cplusplus)
    /* The comma between the template arguments reaches assert as a
       second argument. */
    assert(both<int, long>::value == 1);
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L
    /* The comma inside the braces reaches assert as a second argument. */
    assert((int[]){1, 2}[1] == 2);
#endif
}
