/* <strings.h>: the BSD byte-string names and the case-insensitive comparisons. */
#ifndef _STRINGS_H
#define _STRINGS_H

#include <features.h>

#define __KEST_NEED_size_t
#if __KEST_POSIX >= 200809L
# define __KEST_NEED_locale_t
#endif
#include <bits/kest_types.h>

/* Declares the case-insensitive comparisons and, for XSI or default builds, the older BSD names
   for byte operations. The variants with a locale_t argument use that locale, not the current one,
   and need POSIX 2008. */
__KEST_BEGIN_DECLS

/* ---- POSIX ---------------------------------------------------------- */

int strcasecmp(const char *, const char *) __KEST_NOEXCEPT __KEST_PURE;
int strncasecmp(const char *, const char *, size_t) __KEST_NOEXCEPT __KEST_PURE;

#if __KEST_POSIX >= 200809L
int strcasecmp_l(const char *, const char *, locale_t) __KEST_NOEXCEPT __KEST_PURE;
int strncasecmp_l(const char *, const char *, size_t, locale_t) __KEST_NOEXCEPT __KEST_PURE;
#endif

/* ---- The traditional BSD names -------------------------------------- */

#if __KEST_XOPEN || __KEST_DEFAULT
int bcmp(const void *, const void *, size_t) __KEST_NOEXCEPT __KEST_PURE;
/* Takes the source first, the reverse of memmove, and allows overlap. */
void bcopy(const void *, void *, size_t) __KEST_NOEXCEPT;
void bzero(void *, size_t) __KEST_NOEXCEPT;
char *index(const char *, int) __KEST_NOEXCEPT __KEST_PURE;
char *rindex(const char *, int) __KEST_NOEXCEPT __KEST_PURE;
#endif

__KEST_END_DECLS

#endif /* _STRINGS_H */
