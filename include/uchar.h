/* <uchar.h>: UTF-16 and UTF-32 characters and their multibyte conversion. */
#ifndef _UCHAR_H
#define _UCHAR_H

#include <features.h>

#define __KEST_NEED_size_t
#define __KEST_NEED_mbstate_t
#include <bits/kest_types.h>

/* Converts between multibyte text and UTF-16 or UTF-32, one character per call, with the progress
   kept in an mbstate_t. */
__KEST_BEGIN_DECLS

#if !defined(__cplusplus) || __cplusplus < 201103L
typedef __kest_uint16_t char16_t;
/* Both names are keywords from C++11 on, where a typedef would not compile. */
typedef __kest_uint32_t char32_t;
#endif

/* A character above U+FFFF needs two calls; the second returns (size_t)-3 and consumes no input. */
size_t mbrtoc16(char16_t *__KEST_RESTRICT, const char *__KEST_RESTRICT, size_t, mbstate_t *__KEST_RESTRICT)
    __KEST_NOEXCEPT;
size_t c16rtomb(char *__KEST_RESTRICT, char16_t, mbstate_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
size_t mbrtoc32(char32_t *__KEST_RESTRICT, const char *__KEST_RESTRICT, size_t, mbstate_t *__KEST_RESTRICT)
    __KEST_NOEXCEPT;
size_t c32rtomb(char *__KEST_RESTRICT, char32_t, mbstate_t *__KEST_RESTRICT) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _UCHAR_H */
