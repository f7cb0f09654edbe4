// adjtimex, ntp_adjtime, clock_adjtime, settimeofday and stime: tuning and setting the clock.
#include <sys/time.h>
#include <sys/timex.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

namespace {
constexpr int clock_realtime = 0;
}

extern "C" {

KEST_EXPORT int clock_adjtime(clockid_t clock, struct timex *t) {
  // Success can be a nonzero clock state, so callers must test for -1 rather than for any nonzero
  // value.
  return (int)finish_syscall(raw_syscall(SYS_clock_adjtime, clock, t));
}

KEST_EXPORT int adjtimex(struct timex *t) { return clock_adjtime(clock_realtime, t); }
KEST_ALIAS(adjtimex, ntp_adjtime);

KEST_EXPORT int settimeofday(const struct timeval *tv, const struct timezone *tz) {
  return (int)finish_syscall(raw_syscall(SYS_settimeofday, tv, tz));
}

KEST_EXPORT int stime(const time_t *t) {
  // The time is read here, before the system call, so a null pointer faults instead of returning
  // an error.
  struct timeval tv = {*t, 0};
  return settimeofday(&tv, nullptr);
}

}
