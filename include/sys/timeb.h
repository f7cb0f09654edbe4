/* <sys/timeb.h>: the traditional millisecond clock. */
#ifndef _SYS_TIMEB_H
#define _SYS_TIMEB_H

#include <features.h>

#define __KEST_NEED_time_t
#include <bits/kest_types.h>

/* ftime stores the time as whole seconds in time and the remaining milliseconds, 0 to 999, in
   millitm. */
__KEST_BEGIN_DECLS

struct timeb {
    time_t time;
    unsigned short millitm;
    short timezone;
    short dstflag;
};

int ftime(struct timeb *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_TIMEB_H */
