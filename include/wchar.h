/* <wchar.h>: wide characters and wide strings.
 *
 * wchar_t is an unsigned 32-bit type on this platform. The header is built
 * in sections, one per family of functions; each family adds its own
 * section (multibyte conversion, wide streams, wide formatted I/O, wide
 * number conversion, wide time formatting) without touching the others. */
#ifndef _WCHAR_H
#define _WCHAR_H

#include <features.h>

#define __KEST_NEED_NULL
#define __KEST_NEED_size_t
#define __KEST_NEED_wchar_t
#define __KEST_NEED_wint_t
#define __KEST_NEED_mbstate_t
#if __KEST_POSIX >= 200809L
# define __KEST_NEED_locale_t
#endif
#include <bits/kest_types.h>

/* Declares the wide-character library, from string and memory operations through multibyte
   conversion and number parsing to streams and time formatting. Restartable conversions carry
   partial input from call to call in an mbstate_t, and the stream calls work on the same FILE
   objects as <stdio.h>. Feature macros decide which later additions are visible, and locale_t is
   requested only from POSIX 2008 on, so prototypes using it must stay behind a condition that
   implies that level. */
__KEST_BEGIN_DECLS

/* ---- Limits --------------------------------------------------------- */

#ifndef WCHAR_MIN
# define WCHAR_MIN __KEST_WCHAR_MIN
#endif
#ifndef WCHAR_MAX
# define WCHAR_MAX __KEST_WCHAR_MAX
#endif
#define WEOF 0xffffffffU

/* ---- Wide strings and wide memory blocks ---------------------------- */

size_t wcslen(const wchar_t *) __KEST_NOEXCEPT __KEST_PURE;
wchar_t *wcscpy(wchar_t *__KEST_RESTRICT, const wchar_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* Counts are in wide characters, not bytes. A short source is padded with nulls up to the count; a
   source that fills it leaves the result unterminated. */
wchar_t *wcsncpy(wchar_t *__KEST_RESTRICT, const wchar_t *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;
wchar_t *wcscat(wchar_t *__KEST_RESTRICT, const wchar_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* The count limits what is taken from the source; a terminator is added after it, so the
   destination needs room for its old length plus the count plus one. */
wchar_t *wcsncat(wchar_t *__KEST_RESTRICT, const wchar_t *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;
int wcscmp(const wchar_t *, const wchar_t *) __KEST_NOEXCEPT __KEST_PURE;
int wcsncmp(const wchar_t *, const wchar_t *, size_t) __KEST_NOEXCEPT __KEST_PURE;
wchar_t *wcschr(const wchar_t *, wchar_t) __KEST_NOEXCEPT __KEST_PURE;
wchar_t *wcsrchr(const wchar_t *, wchar_t) __KEST_NOEXCEPT __KEST_PURE;
size_t wcsspn(const wchar_t *, const wchar_t *) __KEST_NOEXCEPT __KEST_PURE;
size_t wcscspn(const wchar_t *, const wchar_t *) __KEST_NOEXCEPT __KEST_PURE;
wchar_t *wcspbrk(const wchar_t *, const wchar_t *) __KEST_NOEXCEPT __KEST_PURE;
/* The third argument holds the scan position between calls: pass the string first, then null with
   the same pointer. Separators are overwritten with nulls, so the string must be writable. */
wchar_t *wcstok(wchar_t *__KEST_RESTRICT, const wchar_t *__KEST_RESTRICT,
                wchar_t **__KEST_RESTRICT) __KEST_NOEXCEPT;
wchar_t *wcsstr(const wchar_t *__KEST_RESTRICT, const wchar_t *__KEST_RESTRICT) __KEST_NOEXCEPT __KEST_PURE;
wchar_t *wmemchr(const wchar_t *, wchar_t, size_t) __KEST_NOEXCEPT __KEST_PURE;
int wmemcmp(const wchar_t *, const wchar_t *, size_t) __KEST_NOEXCEPT __KEST_PURE;
wchar_t *wmemcpy(wchar_t *__KEST_RESTRICT, const wchar_t *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;
/* Unlike wmemcpy, accepts overlapping blocks. */
wchar_t *wmemmove(wchar_t *, const wchar_t *, size_t) __KEST_NOEXCEPT;
wchar_t *wmemset(wchar_t *, wchar_t, size_t) __KEST_NOEXCEPT;

#if __KEST_XOPEN
wchar_t *wcswcs(const wchar_t *, const wchar_t *) __KEST_NOEXCEPT __KEST_PURE;
#endif

#if __KEST_POSIX >= 200809L
size_t wcsnlen(const wchar_t *, size_t) __KEST_NOEXCEPT __KEST_PURE;
/* Returns the address of the copied terminator rather than the start, so appends can be chained
   without rescanning. */
wchar_t *wcpcpy(wchar_t *__KEST_RESTRICT, const wchar_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
wchar_t *wcpncpy(wchar_t *__KEST_RESTRICT, const wchar_t *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;
/* The copy comes from the allocator and the caller frees it; null means allocation failed. */
wchar_t *wcsdup(const wchar_t *) __KEST_NOEXCEPT __KEST_MALLOC_LIKE;
int wcscasecmp(const wchar_t *, const wchar_t *) __KEST_NOEXCEPT __KEST_PURE;
int wcsncasecmp(const wchar_t *, const wchar_t *, size_t) __KEST_NOEXCEPT __KEST_PURE;
int wcscasecmp_l(const wchar_t *, const wchar_t *, locale_t) __KEST_NOEXCEPT __KEST_PURE;
int wcsncasecmp_l(const wchar_t *, const wchar_t *, size_t, locale_t) __KEST_NOEXCEPT __KEST_PURE;
#endif

/* ---- Multibyte conversion and collation ----------------------------- */

wint_t btowc(int) __KEST_NOEXCEPT;
int wctob(wint_t) __KEST_NOEXCEPT;
int mbsinit(const mbstate_t *) __KEST_NOEXCEPT;
size_t mbrlen(const char *__KEST_RESTRICT, size_t, mbstate_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* Returns the bytes consumed, 0 for a null character, (size_t)-1 for an invalid sequence and
   (size_t)-2 when the input ends inside a character. Both error values are huge as size_t, so test
   them before advancing by the result. */
size_t mbrtowc(wchar_t *__KEST_RESTRICT, const char *__KEST_RESTRICT, size_t, mbstate_t *__KEST_RESTRICT)
    __KEST_NOEXCEPT;
size_t wcrtomb(char *__KEST_RESTRICT, wchar_t, mbstate_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* With a null destination it only counts and leaves the source pointer alone. Otherwise that
   pointer becomes null once the terminator is converted, or marks where conversion stopped. */
size_t mbsrtowcs(wchar_t *__KEST_RESTRICT, const char **__KEST_RESTRICT, size_t, mbstate_t *__KEST_RESTRICT)
    __KEST_NOEXCEPT;
size_t wcsrtombs(char *__KEST_RESTRICT, const wchar_t **__KEST_RESTRICT, size_t, mbstate_t *__KEST_RESTRICT)
    __KEST_NOEXCEPT;
int wcscoll(const wchar_t *, const wchar_t *) __KEST_NOEXCEPT __KEST_PURE;
/* Returns the full length needed without the terminator; a result not below the count means the
   buffer contents cannot be used. */
size_t wcsxfrm(wchar_t *__KEST_RESTRICT, const wchar_t *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;

#if __KEST_POSIX >= 200809L
/* The first size limits the source bytes read, the second the wide characters stored. */
size_t mbsnrtowcs(wchar_t *__KEST_RESTRICT, const char **__KEST_RESTRICT, size_t, size_t,
                  mbstate_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
size_t wcsnrtombs(char *__KEST_RESTRICT, const wchar_t **__KEST_RESTRICT, size_t, size_t,
                  mbstate_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
int wcscoll_l(const wchar_t *, const wchar_t *, locale_t) __KEST_NOEXCEPT __KEST_PURE;
size_t wcsxfrm_l(wchar_t *__KEST_RESTRICT, const wchar_t *__KEST_RESTRICT, size_t, locale_t) __KEST_NOEXCEPT;
#endif

#if __KEST_XOPEN
/* Gives column positions: 0 for the null character, -1 for a nonprintable one. */
int wcwidth(wchar_t) __KEST_NOEXCEPT;
int wcswidth(const wchar_t *, size_t) __KEST_NOEXCEPT;
#endif

/* ---- Numbers -------------------------------------------------------- */

long wcstol(const wchar_t *__KEST_RESTRICT, wchar_t **__KEST_RESTRICT, int) __KEST_NOEXCEPT;
/* A minus sign is accepted and negates in unsigned arithmetic, so L"-1" yields ULONG_MAX. Base 0
   reads the prefix, making L"0x1f" 31. */
unsigned long wcstoul(const wchar_t *__KEST_RESTRICT, wchar_t **__KEST_RESTRICT, int) __KEST_NOEXCEPT;
double wcstod(const wchar_t *__KEST_RESTRICT, wchar_t **__KEST_RESTRICT) __KEST_NOEXCEPT;
#if __KEST_C99
__KEST_EXTENSION long long wcstoll(const wchar_t *__KEST_RESTRICT, wchar_t **__KEST_RESTRICT, int) __KEST_NOEXCEPT;
__KEST_EXTENSION unsigned long long wcstoull(const wchar_t *__KEST_RESTRICT, wchar_t **__KEST_RESTRICT, int)
    __KEST_NOEXCEPT;
float wcstof(const wchar_t *__KEST_RESTRICT, wchar_t **__KEST_RESTRICT) __KEST_NOEXCEPT;
long double wcstold(const wchar_t *__KEST_RESTRICT, wchar_t **__KEST_RESTRICT) __KEST_NOEXCEPT;
#endif

/* ---- Wide-character streams ---------------------------------------- */

/* A stream is a FILE of <stdio.h>; only its tag is needed here. */
struct __kest_file;

/* A positive mode asks for wide orientation, a negative one for byte, and 0 only queries. An
   orientation already set is not changed. */
int fwide(struct __kest_file *, int) __KEST_NOEXCEPT;
/* Keep the result as wint_t until it is compared with WEOF, which reports both end of file and
   errors. */
wint_t fgetwc(struct __kest_file *);
wint_t getwc(struct __kest_file *);
wint_t getwchar(void);
wint_t fputwc(wchar_t, struct __kest_file *);
wint_t putwc(wchar_t, struct __kest_file *);
wint_t putwchar(wchar_t);
wint_t ungetwc(wint_t, struct __kest_file *) __KEST_NOEXCEPT;
/* Stores at most one character fewer than the count, leaving room for the terminator, and keeps a
   newline it reads. */
wchar_t *fgetws(wchar_t *__KEST_RESTRICT, int, struct __kest_file *__KEST_RESTRICT);
int fputws(const wchar_t *__KEST_RESTRICT, struct __kest_file *__KEST_RESTRICT);
int fwprintf(struct __kest_file *__KEST_RESTRICT, const wchar_t *__KEST_RESTRICT, ...);
int wprintf(const wchar_t *__KEST_RESTRICT, ...);
/* Returns a negative value when the output does not fit, unlike snprintf, so the result cannot be
   used to size a buffer. */
int swprintf(wchar_t *__KEST_RESTRICT, size_t, const wchar_t *__KEST_RESTRICT, ...) __KEST_NOEXCEPT;
int vfwprintf(struct __kest_file *__KEST_RESTRICT, const wchar_t *__KEST_RESTRICT, __kest_va_list);
int vwprintf(const wchar_t *__KEST_RESTRICT, __kest_va_list);
int vswprintf(wchar_t *__KEST_RESTRICT, size_t, const wchar_t *__KEST_RESTRICT, __kest_va_list) __KEST_NOEXCEPT;
int fwscanf(struct __kest_file *__KEST_RESTRICT, const wchar_t *__KEST_RESTRICT, ...);
int wscanf(const wchar_t *__KEST_RESTRICT, ...);
int swscanf(const wchar_t *__KEST_RESTRICT, const wchar_t *__KEST_RESTRICT, ...) __KEST_NOEXCEPT;
#if __KEST_C99
int vfwscanf(struct __kest_file *__KEST_RESTRICT, const wchar_t *__KEST_RESTRICT, __kest_va_list);
int vwscanf(const wchar_t *__KEST_RESTRICT, __kest_va_list);
int vswscanf(const wchar_t *__KEST_RESTRICT, const wchar_t *__KEST_RESTRICT, __kest_va_list) __KEST_NOEXCEPT;
#endif
#if __KEST_POSIX >= 200809L
/* The buffer and size pointers are current only after a flush or close; the caller frees the
   buffer after closing. */
struct __kest_file *open_wmemstream(wchar_t **, size_t *) __KEST_NOEXCEPT;
#endif
#if __KEST_GNU
/* The unlocked forms skip the stream lock, so callers sharing a stream between threads must hold
   it through flockfile. */
wint_t getwc_unlocked(struct __kest_file *);
wint_t getwchar_unlocked(void);
wint_t fgetwc_unlocked(struct __kest_file *);
wint_t fputwc_unlocked(wchar_t, struct __kest_file *);
wint_t putwc_unlocked(wchar_t, struct __kest_file *);
wint_t putwchar_unlocked(wchar_t);
wchar_t *fgetws_unlocked(wchar_t *__KEST_RESTRICT, int, struct __kest_file *__KEST_RESTRICT);
int fputws_unlocked(const wchar_t *__KEST_RESTRICT, struct __kest_file *__KEST_RESTRICT);
#endif

/* ---- Wide time formatting ------------------------------------------ */

struct tm;
/* The size counts wide characters including the terminator; 0 means the result did not fit, or was
   empty. */
size_t wcsftime(wchar_t *__KEST_RESTRICT, size_t, const wchar_t *__KEST_RESTRICT,
                const struct tm *__KEST_RESTRICT) __KEST_NOEXCEPT;
#if __KEST_GNU
size_t wcsftime_l(wchar_t *__KEST_RESTRICT, size_t, const wchar_t *__KEST_RESTRICT, const struct tm *__KEST_RESTRICT,
                  locale_t) __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _WCHAR_H */
