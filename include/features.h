/*
 * <features.h>: feature-test macros and declaration helpers shared by every
 * public header.
 *
 * The application selects a name space by defining feature-test macros
 * before it includes its first header.  This file reads them once and
 * reduces them to a few internal macros that every other header tests.
 * Each internal macro is always defined, to 0 when the feature is off, so
 * headers write "#if __KEST_XOPEN >= 600" and stay clean under -Wundef.
 *
 *   __KEST_C99      1: C99 library names (long long functions, _Exit, ...)
 *   __KEST_C11      1: C11 library names (quick_exit, max_align_t, ...)
 *   __KEST_C23      1: C23 library names (*_WIDTH macros, ...)
 *   __KEST_POSIX    POSIX level: 0, 199009L, 199209L, 199309L, 199506L,
 *                   200112L or 200809L
 *   __KEST_XOPEN    X/Open (XSI) level: 0, 400 (XPG4), 450 (XPG4v2),
 *                   500, 600 or 700
 *   __KEST_DEFAULT  1: the traditional BSD and System V extras
 *   __KEST_GNU      1: the GNU extensions
 *   __KEST_LARGEFILE64  1: the explicit 64-bit names (off64_t, lseek64, ...)
 *   __KEST_STDC_VERSION, __KEST_CPLUSPLUS
 *                   __STDC_VERSION__ and __cplusplus, 0 when undefined
 *
 * Rules:
 *   - _GNU_SOURCE turns on everything.
 *   - _DEFAULT_SOURCE (and its old spellings _BSD_SOURCE, _SVID_SOURCE)
 *     gives POSIX.1-2008, XSI 700 and the BSD/System V extras.
 *   - With no feature-test macro at all, and a non-strict compiler mode
 *     (__STRICT_ANSI__ undefined, as with -std=gnu11), the same default
 *     set as _DEFAULT_SOURCE is selected.  _LARGEFILE64_SOURCE,
 *     _XOPEN_SOURCE_EXTENDED alone, _REENTRANT and _FILE_OFFSET_BITS do
 *     not count as a request and leave the default in place.
 *   - A strict mode (-std=c99 and so on) with no macro gives ISO C only.
 *   - _XOPEN_SOURCE selects XSI: 700 -> POSIX.1-2008, 600 -> POSIX.1-2001,
 *     500 -> POSIX 1995 (199506L), a smaller or empty value -> XPG4
 *     (POSIX.2, 199209L); _XOPEN_SOURCE_EXTENDED raises XPG4 to XPG4v2.
 *   - _POSIX_C_SOURCE selects POSIX at the level of its value (1 -> 1990,
 *     2 -> POSIX.2, 199309L, 199506L, 200112L, 200809L; larger values give
 *     200809L); _POSIX_SOURCE alone means 1990.
 *   - When several requests are present, the highest level of each kind
 *     wins.
 *   - _ISOC99_SOURCE and _ISOC11_SOURCE expose the C99 and C11 library
 *     names in an older language mode.  Non-strict modes expose them too.
 *
 * The macros are read when this file is first included: defining one
 * after the first #include of any public header has no effect.
 *
 * off_t, time_t and the file-system counts are 64-bit in every mode, so
 * _FILE_OFFSET_BITS and _TIME_BITS need no handling.
 *
 * The second half defines the helpers every declaration uses:
 * __KEST_BEGIN_DECLS/__KEST_END_DECLS (extern "C" in C++), __KEST_NORETURN
 * (before the return type), __KEST_NOEXCEPT and the function attributes
 * (after the parameter list), __KEST_RESTRICT, __KEST_EXTENSION (before a
 * declaration that uses long long, so C89 -pedantic accepts it).
 */
#ifndef _FEATURES_H
#define _FEATURES_H

/* Library version: __kest__ is major * 10000 + minor * 100 + patch. */
#define __KEST_VERSION_MAJOR 0
#define __KEST_VERSION_MINOR 1
#define __KEST_VERSION_PATCH 0
#define __kest__ 100

/* ---- Requests ------------------------------------------------------- */

#if defined(_GNU_SOURCE)
# define __KEST_GNU 1
#else
# define __KEST_GNU 0
#endif

#if __KEST_GNU || defined(_DEFAULT_SOURCE) || defined(_BSD_SOURCE) \
    || defined(_SVID_SOURCE) \
    || (!defined(__STRICT_ANSI__) && !defined(_ISOC99_SOURCE) \
        && !defined(_ISOC11_SOURCE) && !defined(_ISOC2X_SOURCE) \
        && !defined(_ISOC23_SOURCE) && !defined(_POSIX_SOURCE) \
        && !defined(_POSIX_C_SOURCE) && !defined(_XOPEN_SOURCE))
# define __KEST_DEFAULT 1
#else
# define __KEST_DEFAULT 0
#endif

/* X/Open level.  "+ 0" keeps an empty definition ("#define _XOPEN_SOURCE")
   a valid expression; it counts as XPG4. */
#if __KEST_DEFAULT
# define __KEST_XOPEN 700
#elif defined(_XOPEN_SOURCE)
# if (_XOPEN_SOURCE + 0) >= 700
#  define __KEST_XOPEN 700
# elif (_XOPEN_SOURCE + 0) >= 600
#  define __KEST_XOPEN 600
# elif (_XOPEN_SOURCE + 0) >= 500
#  define __KEST_XOPEN 500
# elif defined(_XOPEN_SOURCE_EXTENDED)
#  define __KEST_XOPEN 450
# else
#  define __KEST_XOPEN 400
# endif
#else
# define __KEST_XOPEN 0
#endif

/* The POSIX level asked for directly. */
#if defined(_POSIX_C_SOURCE)
# if (_POSIX_C_SOURCE + 0) >= 200809L
#  define __KEST_POSIX_REQUEST 200809L
# elif (_POSIX_C_SOURCE + 0) >= 200112L
#  define __KEST_POSIX_REQUEST 200112L
# elif (_POSIX_C_SOURCE + 0) >= 199506L
#  define __KEST_POSIX_REQUEST 199506L
# elif (_POSIX_C_SOURCE + 0) >= 199309L
#  define __KEST_POSIX_REQUEST 199309L
# elif (_POSIX_C_SOURCE + 0) >= 2
#  define __KEST_POSIX_REQUEST 199209L
# else
#  define __KEST_POSIX_REQUEST 199009L
# endif
#elif defined(_POSIX_SOURCE)
# define __KEST_POSIX_REQUEST 199009L
#else
# define __KEST_POSIX_REQUEST 0
#endif

/* The effective POSIX level: the highest of the direct request and the
   level each X/Open issue is built on. */
#if __KEST_DEFAULT || __KEST_XOPEN >= 700 || __KEST_POSIX_REQUEST >= 200809L
# define __KEST_POSIX 200809L
#elif __KEST_XOPEN >= 600 || __KEST_POSIX_REQUEST >= 200112L
# define __KEST_POSIX 200112L
#elif __KEST_XOPEN >= 500 || __KEST_POSIX_REQUEST >= 199506L
# define __KEST_POSIX 199506L
#elif __KEST_POSIX_REQUEST >= 199309L
# define __KEST_POSIX 199309L
#elif __KEST_XOPEN || __KEST_POSIX_REQUEST >= 199209L
# define __KEST_POSIX 199209L
#elif __KEST_POSIX_REQUEST
# define __KEST_POSIX 199009L
#else
# define __KEST_POSIX 0
#endif
#undef __KEST_POSIX_REQUEST

/* ISO C library levels.  C++11 contains the C99 library, C++17 the C11
   one; g++ predefines _GNU_SOURCE, so C++ normally sees everything. */
#if defined(__STDC_VERSION__)
# define __KEST_STDC_VERSION __STDC_VERSION__
#else
# define __KEST_STDC_VERSION 0L
#endif
#if defined(__cplusplus)
# define __KEST_CPLUSPLUS __cplusplus
#else
# define __KEST_CPLUSPLUS 0L
#endif

#if __KEST_STDC_VERSION > 201710L || defined(_ISOC2X_SOURCE) \
    || defined(_ISOC23_SOURCE) || __KEST_GNU
# define __KEST_C23 1
#else
# define __KEST_C23 0
#endif

#if __KEST_C23 || __KEST_STDC_VERSION >= 201112L \
    || __KEST_CPLUSPLUS >= 201103L || defined(_ISOC11_SOURCE) \
    || __KEST_DEFAULT
# define __KEST_C11 1
#else
# define __KEST_C11 0
#endif

#if __KEST_C11 || __KEST_STDC_VERSION >= 199901L \
    || defined(_ISOC99_SOURCE) || __KEST_POSIX >= 200112L
# define __KEST_C99 1
#else
# define __KEST_C99 0
#endif

#if defined(_LARGEFILE64_SOURCE) || __KEST_GNU
# define __KEST_LARGEFILE64 1
#else
# define __KEST_LARGEFILE64 0
#endif

/* ---- Declaration helpers -------------------------------------------- */

#if defined(__cplusplus)
# define __KEST_BEGIN_DECLS extern "C" {
# define __KEST_END_DECLS }
#else
# define __KEST_BEGIN_DECLS
# define __KEST_END_DECLS
#endif

#if defined(__GNUC__) && defined(__GNUC_MINOR__)
# define __KEST_GNUC_PREREQ(major, minor) \
    ((__GNUC__ << 16) + __GNUC_MINOR__ >= ((major) << 16) + (minor))
#else
# define __KEST_GNUC_PREREQ(major, minor) 0
#endif

#if defined(__GNUC__)
# define __KEST_ATTRIBUTE(list) __attribute__(list)
# define __KEST_EXTENSION __extension__
#else
# define __KEST_ATTRIBUTE(list)
# define __KEST_EXTENSION
#endif

/* Placed first in a declaration, before the return type:
       __KEST_NORETURN void exit(int);
   The GNU attribute works in every language mode, including C89; the
   standard spellings are used by other compilers. */
#if defined(__GNUC__)
# define __KEST_NORETURN __attribute__((__noreturn__))
#elif __KEST_CPLUSPLUS >= 201103L
# define __KEST_NORETURN [[noreturn]]
#elif __KEST_STDC_VERSION >= 201112L
# define __KEST_NORETURN _Noreturn
#else
# define __KEST_NORETURN
#endif

/* Placed after the parameter list of a function that never throws (it
   calls no user code that could): lets C++ callers skip unwind paths. */
#if __KEST_CPLUSPLUS >= 201103L
# define __KEST_NOEXCEPT noexcept(true)
#elif defined(__cplusplus)
# define __KEST_NOEXCEPT throw()
#elif defined(__GNUC__)
# define __KEST_NOEXCEPT __attribute__((__nothrow__))
#else
# define __KEST_NOEXCEPT
#endif

/* restrict qualifier usable in every mode (C89 and C++ have no keyword). */
#if defined(__GNUC__)
# define __KEST_RESTRICT __restrict
#elif __KEST_STDC_VERSION >= 199901L
# define __KEST_RESTRICT restrict
#else
# define __KEST_RESTRICT
#endif

/* Function attributes, placed after the parameter list. */
#define __KEST_PRINTF_LIKE(format_index, first_arg) \
    __KEST_ATTRIBUTE((__format__(__printf__, format_index, first_arg)))
#define __KEST_SCANF_LIKE(format_index, first_arg) \
    __KEST_ATTRIBUTE((__format__(__scanf__, format_index, first_arg)))
#define __KEST_MALLOC_LIKE __KEST_ATTRIBUTE((__malloc__))
#define __KEST_ALLOC_SIZE(n) __KEST_ATTRIBUTE((__alloc_size__(n)))
#define __KEST_ALLOC_SIZE2(n, m) __KEST_ATTRIBUTE((__alloc_size__(n, m)))
#define __KEST_PURE __KEST_ATTRIBUTE((__pure__))
#define __KEST_CONST __KEST_ATTRIBUTE((__const__))
#define __KEST_RETURNS_TWICE __KEST_ATTRIBUTE((__returns_twice__))
#define __KEST_WARN_UNUSED_RESULT __KEST_ATTRIBUTE((__warn_unused_result__))
#define __KEST_DEPRECATED __KEST_ATTRIBUTE((__deprecated__))
#define __KEST_ALIGNED(n) __KEST_ATTRIBUTE((__aligned__(n)))

#endif /* _FEATURES_H */
