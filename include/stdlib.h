/* <stdlib.h>: general utilities. */
#ifndef _STDLIB_H
#define _STDLIB_H

#include <features.h>

#define __KEST_NEED_NULL
#define __KEST_NEED_size_t
#define __KEST_NEED_wchar_t
#include <bits/kest_types.h>

/* Declares the general utilities of the C library in groups that feature macros open: the ISO C
   core is unconditional, while C99, C11, POSIX, XSI, default and GNU names need their __KEST_
   macro. The declarations carry attributes telling the compiler what it may assume about sizes,
   aliasing and side effects. bsearch alone also gets a body, for optimized GNU C builds. Functions
   that call back into the program, such as qsort and exit, lack __KEST_NOEXCEPT, so C++ callers
   are not promised that nothing is thrown. */
__KEST_BEGIN_DECLS

#define EXIT_SUCCESS 0
#define EXIT_FAILURE 1

typedef struct {
    /* Truncated toward zero, so div(-7, 2) gives quot -3 and rem -1, and quot * 2 + rem is -7
       again. */
    int quot;
    int rem;
} div_t;

typedef struct {
    long quot;
    long rem;
} ldiv_t;

#if __KEST_C99
/* Needs __KEST_C99 because C90 has no long long. */
__KEST_EXTENSION typedef struct {
    long long quot;
    long long rem;
} lldiv_t;
#endif

/* ---- ISO C ---------------------------------------------------------- */

__KEST_NORETURN void abort(void) __KEST_NOEXCEPT;
/* Handlers run in reverse order of registration when exit is called; a nonzero result means the
   handler was not registered. */
int atexit(void (*)(void)) __KEST_NOEXCEPT;
__KEST_NORETURN void exit(int);
/* Skips the atexit handlers, unlike exit. */
__KEST_NORETURN void _Exit(int) __KEST_NOEXCEPT;
char *getenv(const char *) __KEST_NOEXCEPT;

/* ---- Memory allocation ------------------------------------------- */

void *malloc(size_t) __KEST_NOEXCEPT __KEST_MALLOC_LIKE __KEST_ALLOC_SIZE(1);
/* The block's size is the product of arguments 1 and 2, so calloc(10, 4) is known to give 40
   bytes. */
void *calloc(size_t, size_t) __KEST_NOEXCEPT __KEST_MALLOC_LIKE __KEST_ALLOC_SIZE2(1, 2);
/* Has no __KEST_MALLOC_LIKE, since the result may be the old block and keeps its contents. On
   failure the old block stays allocated, so keep its pointer until the result has been checked. */
void *realloc(void *, size_t) __KEST_NOEXCEPT __KEST_ALLOC_SIZE(2);
void free(void *) __KEST_NOEXCEPT;
#if __KEST_C11
void *aligned_alloc(size_t, size_t) __KEST_NOEXCEPT __KEST_MALLOC_LIKE __KEST_ALLOC_SIZE(2);
#endif
#if __KEST_POSIX >= 200112L
/* Returns an error number; the block's address comes back through the first argument. */
int posix_memalign(void **, size_t, size_t) __KEST_NOEXCEPT;
#endif
#if __KEST_DEFAULT || __KEST_GNU
/* Fails when the product of the two sizes overflows, leaving the old block as it was. */
void *reallocarray(void *, size_t, size_t) __KEST_NOEXCEPT __KEST_ALLOC_SIZE2(2, 3);
void *valloc(size_t) __KEST_NOEXCEPT __KEST_MALLOC_LIKE __KEST_ALLOC_SIZE(1);
#endif

#if __KEST_C11
/* These handlers form a list separate from atexit's and run only for quick_exit. */
int at_quick_exit(void (*)(void)) __KEST_NOEXCEPT;
__KEST_NORETURN void quick_exit(int);
#endif

/* ---- Integer arithmetic --------------------------------------------- */

int abs(int) __KEST_NOEXCEPT __KEST_CONST;
/* The most negative long has no positive counterpart, so the caller must exclude it. */
long labs(long) __KEST_NOEXCEPT __KEST_CONST;
div_t div(int, int) __KEST_NOEXCEPT __KEST_CONST;
ldiv_t ldiv(long, long) __KEST_NOEXCEPT __KEST_CONST;
#if __KEST_C99
__KEST_EXTENSION long long llabs(long long) __KEST_NOEXCEPT __KEST_CONST;
__KEST_EXTENSION lldiv_t lldiv(long long, long long) __KEST_NOEXCEPT __KEST_CONST;
#endif

/* ---- Number conversion ---------------------------------------------- */

int atoi(const char *) __KEST_NOEXCEPT;
/* Cannot report errors: text without digits gives 0, just as "0" does. Use strtol where that
   matters. */
long atol(const char *) __KEST_NOEXCEPT;
double atof(const char *) __KEST_NOEXCEPT;
double strtod(const char *__KEST_RESTRICT, char **__KEST_RESTRICT) __KEST_NOEXCEPT;
/* Base 0 takes the base from the prefix: "0x1f" gives 31 and "017" gives 15. Overflow returns a
   limit value that is also a valid result, so clear errno first and check it for ERANGE. */
long strtol(const char *__KEST_RESTRICT, char **__KEST_RESTRICT, int) __KEST_NOEXCEPT;
unsigned long strtoul(const char *__KEST_RESTRICT, char **__KEST_RESTRICT, int) __KEST_NOEXCEPT;
#if __KEST_C99
__KEST_EXTENSION long long atoll(const char *) __KEST_NOEXCEPT;
float strtof(const char *__KEST_RESTRICT, char **__KEST_RESTRICT) __KEST_NOEXCEPT;
long double strtold(const char *__KEST_RESTRICT, char **__KEST_RESTRICT) __KEST_NOEXCEPT;
__KEST_EXTENSION long long strtoll(const char *__KEST_RESTRICT, char **__KEST_RESTRICT, int)
    __KEST_NOEXCEPT;
__KEST_EXTENSION unsigned long long strtoull(const char *__KEST_RESTRICT, char **__KEST_RESTRICT,
                                             int) __KEST_NOEXCEPT;
#endif

#if __KEST_DEFAULT || (__KEST_XOPEN && __KEST_XOPEN < 700)
/* Returns digits without a decimal point and stores the point's position through the third
   argument: 123.45 with 5 digits gives "12345" and 3. */
char *ecvt(double, int, int *__KEST_RESTRICT, int *__KEST_RESTRICT) __KEST_NOEXCEPT;
char *fcvt(double, int, int *__KEST_RESTRICT, int *__KEST_RESTRICT) __KEST_NOEXCEPT;
char *gcvt(double, int, char *) __KEST_NOEXCEPT;
#endif

#if __KEST_GNU
float strtof_l(const char *__KEST_RESTRICT, char **__KEST_RESTRICT, __kest_locale_t) __KEST_NOEXCEPT;
double strtod_l(const char *__KEST_RESTRICT, char **__KEST_RESTRICT, __kest_locale_t) __KEST_NOEXCEPT;
long double strtold_l(const char *__KEST_RESTRICT, char **__KEST_RESTRICT, __kest_locale_t)
    __KEST_NOEXCEPT;
long strtol_l(const char *__KEST_RESTRICT, char **__KEST_RESTRICT, int, __kest_locale_t)
    __KEST_NOEXCEPT;
unsigned long strtoul_l(const char *__KEST_RESTRICT, char **__KEST_RESTRICT, int, __kest_locale_t)
    __KEST_NOEXCEPT;
__KEST_EXTENSION long long strtoll_l(const char *__KEST_RESTRICT, char **__KEST_RESTRICT, int,
                                     __kest_locale_t) __KEST_NOEXCEPT;
__KEST_EXTENSION unsigned long long strtoull_l(const char *__KEST_RESTRICT, char **__KEST_RESTRICT, int,
                                               __kest_locale_t) __KEST_NOEXCEPT;
#endif

/* ---- Multibyte characters ------------------------------------------- */

/* Bytes in the longest character of the current locale's encoding: 4 (UTF-8) or 1. */
#define MB_CUR_MAX (__ctype_get_mb_cur_max())
/* Runs at each use of MB_CUR_MAX, which is therefore not a constant expression and can change with
   the locale. */
size_t __ctype_get_mb_cur_max(void) __KEST_NOEXCEPT;
int mblen(const char *, size_t) __KEST_NOEXCEPT;
int mbtowc(wchar_t *__KEST_RESTRICT, const char *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;
int wctomb(char *, wchar_t) __KEST_NOEXCEPT;
/* Returns (size_t)-1 on an invalid sequence, and writes no terminator when the output fills up
   first. */
size_t mbstowcs(wchar_t *__KEST_RESTRICT, const char *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;
size_t wcstombs(char *__KEST_RESTRICT, const wchar_t *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;

/* ---- Environment ---------------------------------------------------- */

#if __KEST_POSIX >= 200112L
int setenv(const char *, const char *, int) __KEST_NOEXCEPT;
int unsetenv(const char *) __KEST_NOEXCEPT;
#endif
#if __KEST_XOPEN
/* The string itself becomes part of the environment, so it must outlive its use there; setenv
   copies instead. */
int putenv(char *) __KEST_NOEXCEPT;
#endif
#if __KEST_DEFAULT
int clearenv(void) __KEST_NOEXCEPT;
#endif

/* ---- Processes and temporary files ---------------------------------- */

int system(const char *);
#if __KEST_POSIX >= 200112L || __KEST_XOPEN
/* The template must end in XXXXXX and be writable, as the chosen name replaces those characters in
   place. */
int mkstemp(char *);
#endif
#if __KEST_POSIX >= 200809L
char *mkdtemp(char *) __KEST_NOEXCEPT;
#endif
#if __KEST_DEFAULT || (__KEST_XOPEN && __KEST_XOPEN < 700)
char *mktemp(char *) __KEST_NOEXCEPT;
#endif
#if __KEST_DEFAULT
int mkostemp(char *, int);
/* The second argument is the length of the suffix after the X's: 4 for "logXXXXXX.txt". */
int mkstemps(char *, int);
int mkostemps(char *, int, int);
#endif

/* ---- Password hashing (XSI) ----------------------------------------- */

#if __KEST_XOPEN || __KEST_DEFAULT
void setkey(const char *);
#endif

/* ---- GNU ------------------------------------------------------------ */

#if __KEST_GNU
char *secure_getenv(const char *) __KEST_NOEXCEPT;
#endif

/* ---- Sorting, searching and pseudo-random numbers ------------------- */

#define RAND_MAX 2147483647

void qsort(void *, size_t, size_t, int (*)(const void *, const void *));
/* The array must already be sorted in the order the comparison function defines. */
void *bsearch(const void *, const void *, size_t, size_t, int (*)(const void *, const void *));
#if defined(__GNUC__) && defined(__OPTIMIZE__) && !defined(__KEST_NO_INLINE_BSEARCH)
/* The same search, visible to the compiler so that a comparison function of the caller's can be
   inlined into it; a call that is not inlined goes to the library's definition. */
extern __inline__ __attribute__((__gnu_inline__)) void *bsearch(const void *__key, const void *__base, size_t __nel,
                                                                 size_t __width,
                                                                 int (*__cmp)(const void *, const void *)) {
  /* A char pointer, so that offsets count bytes; the element type is unknown here. */
  const char *__lo = (const char *)__base;
  /* A match, if there is one, lies within the __nel elements starting at __lo. An empty array
     skips the loop without calling __cmp. */
  while (__nel) {
    /* The index __nel / 2 is below __nel whenever __nel is nonzero, so the probe stays inside the
       range; for 7 elements it is index 3. */
    const char *__probe = __lo + __nel / 2 * __width;
    /* The key goes first in each call, so __cmp may take a key of another type than the elements. */
    int __sign = __cmp(__key, __probe);
    /* Going through an integer type drops const without a direct qualifier cast. Among equal
       elements, the one probed first is returned. */
    if (__sign == 0) return (void *)(__UINTPTR_TYPE__)__probe;
    if (__sign < 0) {
      /* Keeps only the elements before the probe: 7 become 3. */
      __nel /= 2;
    } else {
      __lo = __probe + __width;
      /* Drops the probe and everything before it: 7 - (3 + 1) leaves 3, and 6 - (3 + 1) leaves 2.
         The count shrinks each round, so the loop ends. */
      __nel -= __nel / 2 + 1;
    }
  }
  return 0;
}
#endif
#if __KEST_GNU
/* The last argument is handed to each comparison as its third parameter, which spares the caller a
   global. */
void qsort_r(void *, size_t, size_t, int (*)(const void *, const void *, void *), void *);
#endif

int rand(void) __KEST_NOEXCEPT;
void srand(unsigned int) __KEST_NOEXCEPT;
#if __KEST_POSIX >= 199506L
/* Keeps its state in the caller's variable, where rand uses hidden shared state. */
int rand_r(unsigned int *) __KEST_NOEXCEPT;
#endif
#if __KEST_XOPEN >= 450
long random(void) __KEST_NOEXCEPT;
void srandom(unsigned int) __KEST_NOEXCEPT;
/* The buffer holds the generator's state and must stay valid while that state is in use. */
char *initstate(unsigned int, char *, size_t) __KEST_NOEXCEPT;
char *setstate(char *) __KEST_NOEXCEPT;
#endif
#if __KEST_XOPEN
double drand48(void) __KEST_NOEXCEPT;
/* The three shorts are the caller's own 48-bit state, updated by the call. */
double erand48(unsigned short[3]) __KEST_NOEXCEPT;
long lrand48(void) __KEST_NOEXCEPT;
long nrand48(unsigned short[3]) __KEST_NOEXCEPT;
long mrand48(void) __KEST_NOEXCEPT;
long jrand48(unsigned short[3]) __KEST_NOEXCEPT;
void srand48(long) __KEST_NOEXCEPT;
unsigned short *seed48(unsigned short[3]) __KEST_NOEXCEPT;
void lcong48(unsigned short[7]) __KEST_NOEXCEPT;
#endif

/* ---- Option and path utilities --------------------------------------- */

#if __KEST_XOPEN >= 500 || __KEST_POSIX >= 200809L
int getsubopt(char **, char *const *, char **) __KEST_NOEXCEPT;
#endif
#if __KEST_XOPEN >= 500 || __KEST_POSIX >= 200809L || __KEST_DEFAULT
/* With a null second argument the result is allocated and the caller frees it. */
char *realpath(const char *__KEST_RESTRICT, char *__KEST_RESTRICT) __KEST_NOEXCEPT;
#endif
#if __KEST_XOPEN || __KEST_DEFAULT
long a64l(const char *) __KEST_NOEXCEPT;
char *l64a(long) __KEST_NOEXCEPT;
/* After posix_openpt, call grantpt, then unlockpt, before opening the name ptsname gives. */
int grantpt(int) __KEST_NOEXCEPT;
int unlockpt(int) __KEST_NOEXCEPT;
char *ptsname(int) __KEST_NOEXCEPT;
#endif
#if __KEST_XOPEN >= 600 || __KEST_DEFAULT
int posix_openpt(int);
#endif
#if __KEST_GNU
int ptsname_r(int, char *, size_t) __KEST_NOEXCEPT;
#endif
#if __KEST_DEFAULT
/* Returns how many averages were stored, which may be fewer than asked for, or -1. */
int getloadavg(double *, int) __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _STDLIB_H */
