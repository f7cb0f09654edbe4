/* <ulimit.h>: the old file-size limit interface. */
#ifndef _ULIMIT_H
#define _ULIMIT_H

#include <features.h>

__KEST_BEGIN_DECLS

#define UL_GETFSIZE 1
#define UL_SETFSIZE 2

long ulimit(int, ...) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _ULIMIT_H */
