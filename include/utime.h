/* <utime.h>: setting file times in whole seconds. */
#ifndef _UTIME_H
#define _UTIME_H

#include <features.h>

#define __KEST_NEED_time_t
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

struct utimbuf {
    time_t actime;
    time_t modtime;
};

int utime(const char *, const struct utimbuf *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _UTIME_H */
