/* <sys/times.h>: process times. */
#ifndef _SYS_TIMES_H
#define _SYS_TIMES_H

#include <features.h>

#define __KEST_NEED_clock_t
#include <bits/kest_types.h>

/* times reports processor time in clock ticks; the children's fields include just those already
   waited for. */
__KEST_BEGIN_DECLS

struct tms {
    clock_t tms_utime;
    clock_t tms_stime;
    clock_t tms_cutime;
    clock_t tms_cstime;
};

clock_t times(struct tms *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_TIMES_H */
