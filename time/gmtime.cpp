// gmtime, gmtime_r and timegm: conversions in UTC.
#include <errno.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "time/time_core.h"

using namespace kest;

namespace {

// Converts between seconds and broken-down time in UTC; both directions stamp the result with the
// same zero offset and shared zone name.
void mark_utc(struct tm *tm) {
  tm->tm_isdst = 0;
  tm->tm_gmtoff = 0;
  tm->tm_zone = utc_zone_name;
}

}  // namespace

extern "C" {

KEST_EXPORT struct tm *gmtime_r(const time_t *__restrict t, struct tm *__restrict tm) {
  if (seconds_to_broken_down(*t, tm) < 0) {
    finish_syscall(-EOVERFLOW);
    return nullptr;
  }
  mark_utc(tm);
  return tm;
}

KEST_EXPORT struct tm *gmtime(const time_t *t) {
  static struct tm result;
  return gmtime_r(t, &result);
}

KEST_EXPORT time_t timegm(struct tm *tm) {
  i64 t = broken_down_to_seconds(tm);
  // Filled aside and copied only on success, so an out-of-range time leaves the caller's structure
  // as it was.
  struct tm fresh;
  if (seconds_to_broken_down(t, &fresh) < 0) return finish_syscall(-EOVERFLOW);
  mark_utc(&fresh);
  *tm = fresh;
  return t;
}

}
