/* Zone paths under changed privileges (see secure_zone.sh): only /etc/localtime is accepted as
 * a path, zone names are still looked up in the zone directories. Started normally, paths work. */
#define _GNU_SOURCE
#include <stdlib.h>
#include <sys/auxv.h>
#include <time.h>

#include "ktest.h"

static long offset_with(const char *tz) {
  time_t t = 1700000000;
  struct tm tm;
  setenv("TZ", tz, 1);
  tzset();
  localtime_r(&t, &tm);
  return tm.tm_gmtoff;
}

int main(int argc, char **argv) {
  int secure = argc > 1 && kt_streq(argv[1], "secure");
  KT_CHECK_EQ(getauxval(AT_SECURE), secure);
  KT_CHECK_EQ(offset_with("/usr/share/zoneinfo/Asia/Kolkata"), secure ? 0 : 19800);
  KT_CHECK_EQ(offset_with(":/usr/share/zoneinfo/Asia/Kolkata"), secure ? 0 : 19800);
  KT_CHECK_EQ(offset_with("./../../usr/share/zoneinfo/Asia/Kolkata"), 0);
  KT_CHECK_EQ(offset_with("Asia/Kolkata"), 19800);
  {
    long unset;
    unsetenv("TZ");
    tzset();
    unset = offset_with("/etc/localtime");
    setenv("TZ", "UTC", 1);
    tzset();
    unsetenv("TZ");
    {
      time_t t = 1700000000;
      struct tm tm;
      localtime_r(&t, &tm);
      KT_CHECK_EQ(tm.tm_gmtoff, unset); /* TZ unset reads /etc/localtime, in secure mode too */
    }
  }
  return kt_finish();
}
