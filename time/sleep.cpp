// clock_nanosleep, nanosleep, sleep, usleep and pause: cancellation points.
#include <errno.h>
#include <unistd.h>

#include "runtime/cancellable_syscall.h"
#include "support/export.h"
#include "time/time_core.h"

using namespace kest;

extern "C" {

// Suspends the calling thread through cancellable system calls. sleep and usleep rely on
// nanosleep, which in turn calls clock_nanosleep for a relative CLOCK_REALTIME wait.
KEST_EXPORT int clock_nanosleep(clockid_t clock, int flags, const struct timespec *request, struct timespec *remain) {
  if (clock == CLOCK_THREAD_CPUTIME_ID) return EINVAL;
  long r;
  if (clock == CLOCK_REALTIME && !flags)
    r = cancellable(SYS_nanosleep, request, remain);
  else
    r = cancellable(SYS_clock_nanosleep, clock, flags, request, remain);
  // The error number is the return value here, positive and without touching errno; nanosleep
  // negates it again for finish_syscall.
  return (int)-r;
}

KEST_EXPORT int nanosleep(const struct timespec *request, struct timespec *remain) {
  return (int)finish_syscall(-clock_nanosleep(CLOCK_REALTIME, 0, request, remain));
}

KEST_EXPORT unsigned sleep(unsigned seconds) {
  struct timespec ts = {(time_t)seconds, 0};
  // The unslept time, to the nearest second: an interruption 2 s into sleep(5) reports 3.
  if (nanosleep(&ts, &ts)) return (unsigned)(ts.tv_sec + (ts.tv_nsec >= 500000000));
  return 0;
}

KEST_EXPORT int usleep(useconds_t us) {
  // tv_nsec has to stay below one second: 1500000 us becomes 1 s and 500000000 ns.
  struct timespec ts = {(time_t)(us / 1000000), (long)(us % 1000000) * 1000};
  return nanosleep(&ts, &ts);
}

// With no descriptors and no timeout, the wait lasts until a signal interrupts it.
KEST_EXPORT int pause() { return (int)finish_syscall(cancellable(SYS_ppoll, 0, 0, 0, 0)); }

}
