// The clocks built on clock_gettime and the plain clock system calls: time, gettimeofday, ftime,
// timespec_get, clock, times, clock_getres, clock_settime, clock_getcpuclockid.
#include <errno.h>
#include <sys/time.h>
#include <sys/timeb.h>
#include <sys/times.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "time/time_core.h"

using namespace kest;

extern "C" {

KEST_EXPORT time_t time(time_t *t) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  if (t) *t = ts.tv_sec;
  return ts.tv_sec;
}

// The time zone argument is obsolete: it is ignored.
KEST_EXPORT int gettimeofday(struct timeval *__restrict tv, void *__restrict) {
  if (!tv) return 0;
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tv->tv_sec = ts.tv_sec;
  // Division truncates: 1999 ns gives 1 microsecond.
  tv->tv_usec = ts.tv_nsec / 1000;
  return 0;
}

KEST_EXPORT int ftime(struct timeb *tb) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tb->time = ts.tv_sec;
  tb->millitm = (unsigned short)(ts.tv_nsec / 1000000);
  tb->timezone = 0;
  tb->dstflag = 0;
  return 0;
}

KEST_EXPORT int timespec_get(struct timespec *ts, int base) {
  // Zero reports failure here, and success returns the base itself.
  if (base != TIME_UTC) return 0;
  return clock_gettime(CLOCK_REALTIME, ts) == 0 ? base : 0;
}

KEST_EXPORT clock_t clock() {
  struct timespec ts;
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return -1;
  // The seconds are checked first, so the product in the second test cannot overflow. That test
  // then makes sure adding the microseconds still fits in a long.
  if (ts.tv_sec > __LONG_MAX__ / 1000000 || ts.tv_nsec / 1000 > __LONG_MAX__ - 1000000 * ts.tv_sec) return -1;
  return ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

KEST_EXPORT clock_t times(struct tms *buf) { return raw_syscall(SYS_times, buf); }

KEST_EXPORT int clock_getres(clockid_t clock, struct timespec *ts) {
  return (int)finish_syscall(raw_syscall(SYS_clock_getres, clock, ts));
}

KEST_EXPORT int clock_settime(clockid_t clock, const struct timespec *ts) {
  return (int)finish_syscall(raw_syscall(SYS_clock_settime, clock, ts));
}

// The kernel's CPU-time clock of a process: (-pid - 1) * 8 + 2.
KEST_EXPORT int clock_getcpuclockid(pid_t pid, clockid_t *clock) {
  // The unsigned 8U makes the arithmetic wrap instead of overflowing. For pid 1 it is -2 * 8 + 2,
  // which converts to clock id -14.
  clockid_t id = (clockid_t)((-pid - 1) * 8U + 2);
  struct timespec ts;
  // Asking for the resolution is only a probe of whether the kernel accepts this id; ts is
  // discarded.
  long r = raw_syscall(SYS_clock_getres, id, &ts);
  // The id is built here, so a rejected one is reported as a process that does not exist.
  if (r == -EINVAL) return ESRCH;
  // Errors are returned as positive numbers, not through finish_syscall, and *clock is left
  // unwritten.
  if (r < 0) return (int)-r;
  *clock = id;
  return 0;
}

}
