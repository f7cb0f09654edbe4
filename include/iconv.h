/* <iconv.h>: conversion between character sets. */
#ifndef _ICONV_H
#define _ICONV_H

#include <features.h>

#define __KEST_NEED_size_t
#include <bits/kest_types.h>

/* Declares conversion through a descriptor: iconv_open makes it, iconv uses it and keeps any shift
   state in it, and iconv_close releases it. */
__KEST_BEGIN_DECLS

typedef void *iconv_t;

/* The target character set comes first, the source second; failure gives (iconv_t)-1, not null. */
iconv_t iconv_open(const char *, const char *) __KEST_NOEXCEPT;
/* Advances both pointers and lowers both counts as it goes, so a call stopped by a full output
   buffer can be resumed. */
size_t iconv(iconv_t, char **__KEST_RESTRICT, size_t *__KEST_RESTRICT, char **__KEST_RESTRICT,
             size_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
int iconv_close(iconv_t) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _ICONV_H */
