/* <time.h>: calendar time, time zones, clocks and timers. */
#ifndef _TIME_H
#define _TIME_H

#include <features.h>

#define __KEST_NEED_NULL
#define __KEST_NEED_size_t
#define __KEST_NEED_time_t
#define __KEST_NEED_clock_t
#if __KEST_C11 || __KEST_POSIX >= 199309L
# define __KEST_NEED_struct_timespec
#endif
#if __KEST_POSIX >= 199309L
# define __KEST_NEED_clockid_t
# define __KEST_NEED_timer_t
# define __KEST_NEED_struct_itimerspec
#endif
#if __KEST_POSIX >= 200112L
# define __KEST_NEED_pid_t
#endif
#if __KEST_POSIX >= 200809L
# define __KEST_NEED_locale_t
#endif
#include <bits/kest_types.h>

/* Converts between time_t counts, broken-down struct tm values and text, and gives access to
   clocks and timers. Local conversions depend on the zone state that tzset loads from TZ, while
   the gmtime family works in UTC. The feature macros decide which of the later interfaces a
   program sees. */
__KEST_BEGIN_DECLS

#define CLOCKS_PER_SEC 1000000L

#if __KEST_C11
# define TIME_UTC 1
#endif

/* Broken-down time. The zone offset and abbreviation follow the nine ISO
   fields; their names are reserved ones in strict modes. */
struct tm {
    /* Runs to 60 so that a leap second can be expressed. */
    int tm_sec;
    int tm_min;
    int tm_hour;
    int tm_mday;
    /* Counts from 0, so December is 11. */
    int tm_mon;
    /* Counts from 1900, so 2024 is stored as 124. */
    int tm_year;
    int tm_wday;
    int tm_yday;
    /* Positive for summer time, 0 for standard time, negative when unknown, which lets mktime
       decide. */
    int tm_isdst;
#if __KEST_DEFAULT
    /* Seconds east of UTC: one hour ahead is 3600. */
    long tm_gmtoff;
    const char *tm_zone;
#else
    /* The same types in the same order keep the layout equal in both modes. */
    long __tm_gmtoff;
    const char *__tm_zone;
#endif
};

/* ---- ISO C ---------------------------------------------------------- */

clock_t clock(void) __KEST_NOEXCEPT;
time_t time(time_t *) __KEST_NOEXCEPT;
double difftime(time_t, time_t) __KEST_NOEXCEPT;
/* Also normalises its argument: day 32 of January becomes 1 February. The error value -1 is also a
   valid time. */
time_t mktime(struct tm *) __KEST_NOEXCEPT;
/* Returns 0 when the text does not fit, and the buffer is then indeterminate. */
size_t strftime(char *__KEST_RESTRICT, size_t, const char *__KEST_RESTRICT,
                const struct tm *__KEST_RESTRICT) __KEST_NOEXCEPT;
struct tm *gmtime(const time_t *) __KEST_NOEXCEPT;
/* Returns shared static storage that a later call may overwrite. */
struct tm *localtime(const time_t *) __KEST_NOEXCEPT;
char *asctime(const struct tm *) __KEST_NOEXCEPT;
char *ctime(const time_t *) __KEST_NOEXCEPT;
#if __KEST_C11
/* Returns the base given on success and 0 on failure. */
int timespec_get(struct timespec *, int) __KEST_NOEXCEPT;
#endif
#if __KEST_C23 || __KEST_POSIX >= 199506L
struct tm *gmtime_r(const time_t *__KEST_RESTRICT, struct tm *__KEST_RESTRICT) __KEST_NOEXCEPT;
struct tm *localtime_r(const time_t *__KEST_RESTRICT, struct tm *__KEST_RESTRICT) __KEST_NOEXCEPT;
#endif
#if __KEST_C23 || __KEST_DEFAULT
/* The inverse of gmtime: reads the fields as UTC, whatever the local zone. */
time_t timegm(struct tm *) __KEST_NOEXCEPT;
#endif

/* ---- POSIX: time zones ---------------------------------------------- */

#if __KEST_POSIX
extern char *tzname[2];
void tzset(void) __KEST_NOEXCEPT;
#endif
#if __KEST_XOPEN || __KEST_DEFAULT
extern int daylight;
/* Seconds west of UTC, the opposite sign to tm_gmtoff. */
extern long timezone;
#endif
#if __KEST_POSIX >= 199506L
/* The buffer must hold at least 26 bytes. */
char *asctime_r(const struct tm *__KEST_RESTRICT, char *__KEST_RESTRICT) __KEST_NOEXCEPT;
char *ctime_r(const time_t *, char *) __KEST_NOEXCEPT;
#endif
#if __KEST_POSIX >= 200809L
size_t strftime_l(char *__KEST_RESTRICT, size_t, const char *__KEST_RESTRICT, const struct tm *__KEST_RESTRICT,
                  locale_t) __KEST_NOEXCEPT;
#endif

/* ---- X/Open: parsing ------------------------------------------------ */

#if __KEST_XOPEN || __KEST_DEFAULT
char *strptime(const char *__KEST_RESTRICT, const char *__KEST_RESTRICT, struct tm *__KEST_RESTRICT) __KEST_NOEXCEPT;
extern int getdate_err;
struct tm *getdate(const char *);
#endif
#if __KEST_GNU
/* Returns the error number directly, where getdate returns null and sets getdate_err. */
int getdate_r(const char *__KEST_RESTRICT, struct tm *__KEST_RESTRICT);
#endif

/* ---- POSIX: clocks and timers --------------------------------------- */

#if __KEST_POSIX >= 199309L
# define CLOCK_REALTIME 0
/* Cannot be set, so it suits measuring intervals; CLOCK_REALTIME can jump. */
# define CLOCK_MONOTONIC 1
# define CLOCK_PROCESS_CPUTIME_ID 2
# define CLOCK_THREAD_CPUTIME_ID 3
# if __KEST_DEFAULT
#  define CLOCK_MONOTONIC_RAW 4
#  define CLOCK_REALTIME_COARSE 5
#  define CLOCK_MONOTONIC_COARSE 6
#  define CLOCK_BOOTTIME 7
#  define CLOCK_REALTIME_ALARM 8
#  define CLOCK_BOOTTIME_ALARM 9
#  define CLOCK_SGI_CYCLE 10
#  define CLOCK_TAI 11
# endif
/* Makes the time given an absolute point on the clock, so repeated sleeps do not drift. */
# define TIMER_ABSTIME 1

struct sigevent;

int clock_getres(clockid_t, struct timespec *) __KEST_NOEXCEPT;
int clock_gettime(clockid_t, struct timespec *) __KEST_NOEXCEPT;
int clock_settime(clockid_t, const struct timespec *) __KEST_NOEXCEPT;
/* Returns the error number itself instead of -1 with errno. */
int clock_nanosleep(clockid_t, int, const struct timespec *, struct timespec *);
int nanosleep(const struct timespec *, struct timespec *);
int timer_create(clockid_t, struct sigevent *__KEST_RESTRICT, timer_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
int timer_delete(timer_t) __KEST_NOEXCEPT;
/* A zero it_value disarms the timer; a zero it_interval makes it fire once. */
int timer_settime(timer_t, int, const struct itimerspec *__KEST_RESTRICT,
                  struct itimerspec *__KEST_RESTRICT) __KEST_NOEXCEPT;
int timer_gettime(timer_t, struct itimerspec *) __KEST_NOEXCEPT;
int timer_getoverrun(timer_t) __KEST_NOEXCEPT;
#endif
#if __KEST_POSIX >= 200112L
int clock_getcpuclockid(pid_t, clockid_t *) __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _TIME_H */
