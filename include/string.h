/* <string.h>: byte-string and memory-block functions. */
#ifndef _STRING_H
#define _STRING_H

#include <features.h>

#define __KEST_NEED_NULL
#define __KEST_NEED_size_t
#if __KEST_POSIX >= 200809L
# define __KEST_NEED_locale_t
#endif
#include <bits/kest_types.h>

/* Declares the memory-block and string functions, from the ISO C core outward to POSIX, BSD and
   GNU additions that appear only under their feature macros. __KEST_PURE marks functions that only
   read memory, so repeated calls may be merged; functions that write to a buffer or keep state go
   without it. __KEST_RESTRICT on a pair of pointers means the areas must not overlap. The default
   set also pulls in <strings.h>. */
__KEST_BEGIN_DECLS

/* ---- ISO C: memory blocks ------------------------------------------- */

void *memcpy(void *__KEST_RESTRICT, const void *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;
/* Its pointers lack __KEST_RESTRICT because the areas may overlap; memcpy's may not. */
void *memmove(void *, const void *, size_t) __KEST_NOEXCEPT;
void *memset(void *, int, size_t) __KEST_NOEXCEPT;
/* Compares bytes as unsigned values, and only the sign of the result has meaning. */
int memcmp(const void *, const void *, size_t) __KEST_NOEXCEPT __KEST_PURE;
void *memchr(const void *, int, size_t) __KEST_NOEXCEPT __KEST_PURE;

/* ---- ISO C: strings ------------------------------------------------- */

char *strcpy(char *__KEST_RESTRICT, const char *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* Pads with zero bytes up to the size, but writes no terminator if the source fills it: copying
   "abc" with size 3 leaves the result unterminated. */
char *strncpy(char *__KEST_RESTRICT, const char *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;
char *strcat(char *__KEST_RESTRICT, const char *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* The size limits the characters taken from the source, not the destination's size; the terminator
   comes on top, so room for size + 1 more bytes is needed. */
char *strncat(char *__KEST_RESTRICT, const char *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;
int strcmp(const char *, const char *) __KEST_NOEXCEPT __KEST_PURE;
int strncmp(const char *, const char *, size_t) __KEST_NOEXCEPT __KEST_PURE;
int strcoll(const char *, const char *) __KEST_NOEXCEPT __KEST_PURE;
/* Returns the full length needed, without the terminator; a result not below the size means the
   buffer contents are unusable. */
size_t strxfrm(char *__KEST_RESTRICT, const char *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;
char *strchr(const char *, int) __KEST_NOEXCEPT __KEST_PURE;
char *strrchr(const char *, int) __KEST_NOEXCEPT __KEST_PURE;
size_t strcspn(const char *, const char *) __KEST_NOEXCEPT __KEST_PURE;
size_t strspn(const char *, const char *) __KEST_NOEXCEPT __KEST_PURE;
char *strpbrk(const char *, const char *) __KEST_NOEXCEPT __KEST_PURE;
char *strstr(const char *, const char *) __KEST_NOEXCEPT __KEST_PURE;
/* Remembers its position between calls and overwrites delimiters in the string; strtok_r keeps the
   position in the caller's variable. */
char *strtok(char *__KEST_RESTRICT, const char *__KEST_RESTRICT) __KEST_NOEXCEPT;
size_t strlen(const char *) __KEST_NOEXCEPT __KEST_PURE;
char *strerror(int) __KEST_NOEXCEPT;

/* ---- POSIX ---------------------------------------------------------- */

#if __KEST_POSIX >= 199506L
char *strtok_r(char *__KEST_RESTRICT, const char *__KEST_RESTRICT, char **__KEST_RESTRICT) __KEST_NOEXCEPT;
#endif

#if __KEST_POSIX >= 200112L
/* The POSIX form, returning an error number. */
int strerror_r(int, char *, size_t) __KEST_NOEXCEPT;
#endif

#if __KEST_XOPEN || __KEST_DEFAULT
/* Returns the address just past the copied stop byte, or null if that byte was not found. */
void *memccpy(void *__KEST_RESTRICT, const void *__KEST_RESTRICT, int, size_t) __KEST_NOEXCEPT;
#endif

#if __KEST_XOPEN >= 500 || __KEST_POSIX >= 200809L
char *strdup(const char *) __KEST_NOEXCEPT __KEST_MALLOC_LIKE;
#endif

#if __KEST_POSIX >= 200809L
char *strndup(const char *, size_t) __KEST_NOEXCEPT __KEST_MALLOC_LIKE;
size_t strnlen(const char *, size_t) __KEST_NOEXCEPT __KEST_PURE;
/* Returns the address of the new terminator, so appends can be chained without rescanning. */
char *stpcpy(char *__KEST_RESTRICT, const char *__KEST_RESTRICT) __KEST_NOEXCEPT;
char *stpncpy(char *__KEST_RESTRICT, const char *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;
char *strsignal(int) __KEST_NOEXCEPT;
char *strerror_l(int, locale_t) __KEST_NOEXCEPT;
int strcoll_l(const char *, const char *, locale_t) __KEST_NOEXCEPT __KEST_PURE;
size_t strxfrm_l(char *__KEST_RESTRICT, const char *__KEST_RESTRICT, size_t, locale_t) __KEST_NOEXCEPT;
#endif

/* ---- BSD and GNU ---------------------------------------------------- */

#if __KEST_DEFAULT
/* The BSD names of <strings.h> are also visible here, as programs expect. */
# include <strings.h>

char *strsep(char **, const char *) __KEST_NOEXCEPT;
/* Returns the source's length, so a result not below the size means truncation: "hello" with size
   4 stores "hel" and returns 5. */
size_t strlcpy(char *__KEST_RESTRICT, const char *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;
size_t strlcat(char *__KEST_RESTRICT, const char *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;
/* Clears memory even where the compiler could otherwise drop the store as dead. */
void explicit_bzero(void *, size_t) __KEST_NOEXCEPT;
void *memmem(const void *, size_t, const void *, size_t) __KEST_NOEXCEPT __KEST_PURE;
#endif

#if __KEST_GNU
void *memrchr(const void *, int, size_t) __KEST_NOEXCEPT __KEST_PURE;
void *mempcpy(void *__KEST_RESTRICT, const void *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;
/* Returns the terminator's address, not null, when the character is absent. */
char *strchrnul(const char *, int) __KEST_NOEXCEPT __KEST_PURE;
char *strcasestr(const char *, const char *) __KEST_NOEXCEPT __KEST_PURE;
/* Compares digit runs by number, so "file9" sorts before "file10". */
int strverscmp(const char *, const char *) __KEST_NOEXCEPT __KEST_PURE;
int __strcasecmp_l(const char *, const char *, locale_t) __KEST_NOEXCEPT __KEST_PURE;
int __strncasecmp_l(const char *, const char *, size_t, locale_t) __KEST_NOEXCEPT __KEST_PURE;
#endif

__KEST_END_DECLS

#endif /* _STRING_H */
