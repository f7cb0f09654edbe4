/* <libgen.h>: the last component of a path and the path of its directory. */
#ifndef _LIBGEN_H
#define _LIBGEN_H

#include <features.h>

__KEST_BEGIN_DECLS

char *dirname(char *) __KEST_NOEXCEPT;
char *basename(char *) __KEST_NOEXCEPT;
char *__xpg_basename(char *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _LIBGEN_H */
