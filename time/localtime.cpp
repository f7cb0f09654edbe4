// localtime and localtime_r: conversions in the process's time zone.
#include <errno.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "time/time_core.h"

using namespace kest;

extern "C" {

KEST_EXPORT struct tm *localtime_r(const time_t *__restrict t, struct tm *__restrict tm) {
  // Out-of-range instants fail before the zone is consulted (their offset would not help).
  if (*t < earliest_convertible || *t > latest_convertible) {
    finish_syscall(-EOVERFLOW);
    return nullptr;
  }
  zone_answer z;
  zone_for_instant(*t, false, &z);
  if (seconds_to_broken_down(*t + z.offset, tm) < 0) {
    finish_syscall(-EOVERFLOW);
    return nullptr;
  }
  tm->tm_isdst = z.isdst;
  tm->tm_gmtoff = z.offset;
  tm->tm_zone = z.abbreviation;
  return tm;
}

KEST_EXPORT struct tm *localtime(const time_t *t) {
  static struct tm result;
  return localtime_r(t, &result);
}

}
