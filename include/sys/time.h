/* <sys/time.h>: time of day and file times in microseconds. */
#ifndef _SYS_TIME_H
#define _SYS_TIME_H

#include <features.h>

#define __KEST_NEED_time_t
#define __KEST_NEED_suseconds_t
#define __KEST_NEED_struct_timeval
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

/* ---- File times and setting the clock -------------------------------- */

int utimes(const char *, const struct timeval[2]) __KEST_NOEXCEPT;
#if __KEST_DEFAULT
struct timezone {
    int tz_minuteswest;
    int tz_dsttime;
};
int settimeofday(const struct timeval *, const struct timezone *) __KEST_NOEXCEPT;
int futimes(int, const struct timeval[2]) __KEST_NOEXCEPT;
int lutimes(const char *, const struct timeval[2]) __KEST_NOEXCEPT;
#endif
#if __KEST_GNU
int futimesat(int, const char *, const struct timeval[2]) __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _SYS_TIME_H */
