// mktime: local broken-down time to seconds, normalising the structure.
#include <errno.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "time/time_core.h"

using namespace kest;

extern "C" KEST_EXPORT time_t mktime(struct tm *tm) {
  i64 t = broken_down_to_seconds(tm);
  zone_answer z;
  zone_for_instant(t, true, &z);
  // A DST choice of the caller that differs from the zone's wins: the wall time is read in the
  // other kind of time.
  if (tm->tm_isdst >= 0 && z.isdst != tm->tm_isdst) t -= z.opposite_offset - z.offset;
  t -= z.offset;
  zone_for_instant(t, false, &z);
  struct tm fresh;
  if (seconds_to_broken_down(t + z.offset, &fresh) < 0) return finish_syscall(-EOVERFLOW);
  fresh.tm_isdst = z.isdst;
  fresh.tm_gmtoff = z.offset;
  fresh.tm_zone = z.abbreviation;
  *tm = fresh;
  return t;
}
