// getitimer, setitimer, alarm and ualarm.
#include <sys/time.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Sets and reads the kernel's interval timers. alarm and ualarm both arm ITIMER_REAL through
// setitimer, so each replaces what the other had pending and returns the time left on it.
KEST_EXPORT int getitimer(int which, struct itimerval *value) {
  return (int)finish_syscall(raw_syscall(SYS_getitimer, which, value));
}

KEST_EXPORT int setitimer(int which, const struct itimerval *__restrict value, struct itimerval *__restrict old) {
  return (int)finish_syscall(raw_syscall(SYS_setitimer, which, value, old));
}

KEST_EXPORT unsigned alarm(unsigned seconds) {
  // A zero interval makes the alarm fire once; zero seconds disarms it.
  struct itimerval value = {{0, 0}, {(time_t)seconds, 0}}, old = {};
  setitimer(ITIMER_REAL, &value, &old);
  // An earlier alarm's remaining time, rounded up to whole seconds.
  return (unsigned)(old.it_value.tv_sec + !!old.it_value.tv_usec);
}

KEST_EXPORT useconds_t ualarm(useconds_t value, useconds_t interval) {
  // tv_usec has to stay below 1000000, so 2500000 is split into 2 s and 500000 us.
  struct itimerval v = {{(time_t)(interval / 1000000), (suseconds_t)(interval % 1000000)},
                        {(time_t)(value / 1000000), (suseconds_t)(value % 1000000)}},
                   old = {};
  setitimer(ITIMER_REAL, &v, &old);
  return (useconds_t)(old.it_value.tv_sec * 1000000 + old.it_value.tv_usec);
}

}
