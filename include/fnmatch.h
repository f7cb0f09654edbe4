/* <fnmatch.h>: shell wildcard matching. */
#ifndef _FNMATCH_H
#define _FNMATCH_H

#include <features.h>

/* Declares the wildcard matcher and its flag bits, which combine with OR; a match returns 0, a
   mismatch FNM_NOMATCH. */
__KEST_BEGIN_DECLS

#define FNM_PATHNAME 1
#define FNM_NOESCAPE 2
#define FNM_PERIOD 4
#if __KEST_DEFAULT
# define FNM_LEADING_DIR 8
# define FNM_CASEFOLD 16
# define FNM_FILE_NAME FNM_PATHNAME
#endif

#define FNM_NOMATCH 1

int fnmatch(const char *, const char *, int) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif
