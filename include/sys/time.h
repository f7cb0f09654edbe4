/* <sys/time.h>: time of day, interval timers and file times in microseconds. */
#ifndef _SYS_TIME_H
#define _SYS_TIME_H

#include <features.h>

#define __KEST_NEED_time_t
#define __KEST_NEED_suseconds_t
#define __KEST_NEED_struct_timeval
#if __KEST_DEFAULT
# define __KEST_NEED_struct_timespec
#endif
#include <bits/kest_types.h>

/* Reads and sets the clock, runs the interval timers and changes file times, all in seconds and
   microseconds. The timer macros do arithmetic on timeval pairs and expect tv_usec to be in the
   range 0 to 999999. */
__KEST_BEGIN_DECLS

/* ---- Time of day and interval timers -------------------------------- */

#define ITIMER_REAL 0
#define ITIMER_VIRTUAL 1
#define ITIMER_PROF 2

struct itimerval {
    /* Reload value after each expiry; zero makes the timer fire once. */
    struct timeval it_interval;
    /* Time left until the next expiry; setting it to zero disarms the timer. */
    struct timeval it_value;
};

int getitimer(int, struct itimerval *) __KEST_NOEXCEPT;
int setitimer(int, const struct itimerval *__KEST_RESTRICT, struct itimerval *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* The second argument is obsolete and ignored; it may be any pointer. */
int gettimeofday(struct timeval *__KEST_RESTRICT, void *__KEST_RESTRICT) __KEST_NOEXCEPT;

#if __KEST_DEFAULT
# define timerisset(t) ((t)->tv_sec || (t)->tv_usec)
# define timerclear(t) ((t)->tv_sec = (t)->tv_usec = 0)
/* Microseconds decide when the seconds are equal, otherwise the seconds do. */
# define timercmp(a, b, op) \
    ((a)->tv_sec == (b)->tv_sec ? (a)->tv_usec op (b)->tv_usec : (a)->tv_sec op (b)->tv_sec)
/* One carry is enough for inputs in range: 1.7 s + 2.6 s gives 3 s and 1300000 us, then 4 s and
   300000 us. The result may be one of the operands. */
# define timeradd(a, b, r) \
    ((r)->tv_sec = (a)->tv_sec + (b)->tv_sec, (r)->tv_usec = (a)->tv_usec + (b)->tv_usec, \
     (r)->tv_usec >= 1000000 ? ((r)->tv_sec++, (r)->tv_usec -= 1000000) : 0)
/* Borrows one second when needed: 3.2 s - 1.5 s gives 2 s and -300000 us, then 1 s and 700000 us. */
# define timersub(a, b, r) \
    ((r)->tv_sec = (a)->tv_sec - (b)->tv_sec, (r)->tv_usec = (a)->tv_usec - (b)->tv_usec, \
     (r)->tv_usec < 0 ? ((r)->tv_sec--, (r)->tv_usec += 1000000) : 0)
# define TIMEVAL_TO_TIMESPEC(tv, ts) \
    ((ts)->tv_sec = (tv)->tv_sec, (ts)->tv_nsec = (tv)->tv_usec * 1000, (void)0)
/* The division drops the remainder, so 1999 ns becomes 1 us. */
# define TIMESPEC_TO_TIMEVAL(tv, ts) \
    ((tv)->tv_sec = (ts)->tv_sec, (tv)->tv_usec = (ts)->tv_nsec / 1000, (void)0)
#endif

/* ---- File times and setting the clock -------------------------------- */

int utimes(const char *, const struct timeval[2]) __KEST_NOEXCEPT;
#if __KEST_DEFAULT
struct timezone {
    int tz_minuteswest;
    int tz_dsttime;
};
int settimeofday(const struct timeval *, const struct timezone *) __KEST_NOEXCEPT;
int futimes(int, const struct timeval[2]) __KEST_NOEXCEPT;
/* Changes a symbolic link itself, where utimes follows it. */
int lutimes(const char *, const struct timeval[2]) __KEST_NOEXCEPT;
#endif
#if __KEST_GNU
int futimesat(int, const char *, const struct timeval[2]) __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _SYS_TIME_H */
