/* <sys/timerfd.h>: timers as descriptors. */
#ifndef _SYS_TIMERFD_H
#define _SYS_TIMERFD_H

#include <features.h>

#define __KEST_NEED_clockid_t
#define __KEST_NEED_struct_timespec
#define __KEST_NEED_struct_itimerspec
#include <bits/kest_types.h>

/* timerfd_create makes a descriptor, timerfd_settime arms it, and a read returns an 8-byte count
   of expirations since the last read. A zero it_value disarms the timer. */
__KEST_BEGIN_DECLS

#define TFD_TIMER_ABSTIME 1
#define TFD_TIMER_CANCEL_ON_SET 2
#define TFD_CLOEXEC 02000000
#define TFD_NONBLOCK 04000

int timerfd_create(clockid_t, int) __KEST_NOEXCEPT;
int timerfd_settime(int, int, const struct itimerspec *, struct itimerspec *) __KEST_NOEXCEPT;
int timerfd_gettime(int, struct itimerspec *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_TIMERFD_H */
