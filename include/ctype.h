/* <ctype.h>: classification and case mapping of bytes. Only ASCII has classes: the bytes 0x80 to
 * 0xFF are never letters, digits, spaces or printable, in every locale. */
#ifndef _CTYPE_H
#define _CTYPE_H

#include <features.h>

#if __KEST_POSIX >= 200809L
# define __KEST_NEED_locale_t
#endif
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

int isalnum(int) __KEST_NOEXCEPT;
int isalpha(int) __KEST_NOEXCEPT;
int iscntrl(int) __KEST_NOEXCEPT;
int isdigit(int) __KEST_NOEXCEPT;
int isgraph(int) __KEST_NOEXCEPT;
int islower(int) __KEST_NOEXCEPT;
int isprint(int) __KEST_NOEXCEPT;
int ispunct(int) __KEST_NOEXCEPT;
int isspace(int) __KEST_NOEXCEPT;
int isupper(int) __KEST_NOEXCEPT;
int isxdigit(int) __KEST_NOEXCEPT;
int tolower(int) __KEST_NOEXCEPT;
int toupper(int) __KEST_NOEXCEPT;
#if __KEST_C99 || __KEST_POSIX >= 200112L || defined(__cplusplus)
int isblank(int) __KEST_NOEXCEPT;
#endif

#if __KEST_XOPEN || __KEST_DEFAULT
int isascii(int) __KEST_NOEXCEPT;
int toascii(int) __KEST_NOEXCEPT;
#endif

#if __KEST_POSIX >= 200809L
int isalnum_l(int, locale_t) __KEST_NOEXCEPT;
int isalpha_l(int, locale_t) __KEST_NOEXCEPT;
int isblank_l(int, locale_t) __KEST_NOEXCEPT;
int iscntrl_l(int, locale_t) __KEST_NOEXCEPT;
int isdigit_l(int, locale_t) __KEST_NOEXCEPT;
int isgraph_l(int, locale_t) __KEST_NOEXCEPT;
int islower_l(int, locale_t) __KEST_NOEXCEPT;
int isprint_l(int, locale_t) __KEST_NOEXCEPT;
int ispunct_l(int, locale_t) __KEST_NOEXCEPT;
int isspace_l(int, locale_t) __KEST_NOEXCEPT;
int isupper_l(int, locale_t) __KEST_NOEXCEPT;
int isxdigit_l(int, locale_t) __KEST_NOEXCEPT;
int tolower_l(int, locale_t) __KEST_NOEXCEPT;
int toupper_l(int, locale_t) __KEST_NOEXCEPT;
#endif

/* The byte classes are plain arithmetic on the value, so C programs get them inline. */
#if !defined(__cplusplus) && defined(__GNUC__) && !defined(__KEST_NO_CTYPE_MACROS)
# define isalpha(c) (__extension__({ unsigned __kest_c = (unsigned)(c); (int)((__kest_c | 32) - 'a' < 26); }))
# define isdigit(c) (__extension__({ unsigned __kest_c = (unsigned)(c); (int)(__kest_c - '0' < 10); }))
# define islower(c) (__extension__({ unsigned __kest_c = (unsigned)(c); (int)(__kest_c - 'a' < 26); }))
# define isupper(c) (__extension__({ unsigned __kest_c = (unsigned)(c); (int)(__kest_c - 'A' < 26); }))
# define isprint(c) (__extension__({ unsigned __kest_c = (unsigned)(c); (int)(__kest_c - 0x20 < 0x5f); }))
# define isgraph(c) (__extension__({ unsigned __kest_c = (unsigned)(c); (int)(__kest_c - 0x21 < 0x5e); }))
# define isalnum(c) (__extension__({ unsigned __kest_c = (unsigned)(c); (int)((__kest_c | 32) - 'a' < 26 || __kest_c - '0' < 10); }))
# define isxdigit(c) (__extension__({ unsigned __kest_c = (unsigned)(c); (int)(__kest_c - '0' < 10 || (__kest_c | 32) - 'a' < 6); }))
# define isspace(c) (__extension__({ unsigned __kest_c = (unsigned)(c); (int)(__kest_c == ' ' || __kest_c - '\t' < 5); }))
# define iscntrl(c) (__extension__({ unsigned __kest_c = (unsigned)(c); (int)(__kest_c < 32 || __kest_c == 127); }))
# define tolower(c) (__extension__({ int __kest_c = (c); (int)((unsigned)__kest_c - 'A' < 26 ? __kest_c | 32 : __kest_c); }))
# define toupper(c) (__extension__({ int __kest_c = (c); (int)((unsigned)__kest_c - 'a' < 26 ? __kest_c & 0x5f : __kest_c); }))
#endif

/* Tables for programs built against the traditional macros: each returns the address of a pointer
 * to the entry for 0 of a table indexed from -128 to 255. */
const unsigned short **__ctype_b_loc(void) __KEST_NOEXCEPT;
const __kest_int32_t **__ctype_tolower_loc(void) __KEST_NOEXCEPT;
const __kest_int32_t **__ctype_toupper_loc(void) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _CTYPE_H */
