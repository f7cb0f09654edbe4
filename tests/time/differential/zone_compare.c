/* One source for kest and the peer library, run with the same TZ by tests/time/differential.sh.
 *
 *   zone_compare YEARS COUNT   one line for every hour of each year of the comma-separated list
 *                              YEARS, then for COUNT instants across the whole convertible range
 *
 * A line holds, for one instant: localtime_r's fields, strftime("%c %z %Z"), and mktime of the
 * wall time an hour and a half later (which falls into gaps and overlaps) with tm_isdst -1, 0 and 1. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static void emit(const char *line) { fputs(line, stdout); }

static void one_instant(time_t t) {
  char line[512], text[128];
  struct tm tm;
  int n, isdst;
  errno = 0;
  if (!localtime_r(&t, &tm)) {
    snprintf(line, sizeof line, "%lld: error %d\n", (long long)t, errno);
    emit(line);
    return;
  }
  strftime(text, sizeof text, "%c %z %Z", &tm);
  n = snprintf(line, sizeof line, "%lld: %s isdst %d off %ld yday %d wday %d |", (long long)t, text, tm.tm_isdst,
               tm.tm_gmtoff, tm.tm_yday, tm.tm_wday);
  for (isdst = -1; isdst <= 1; isdst++) {
    struct tm m = tm;
    time_t r;
    m.tm_min += 90;
    m.tm_isdst = isdst;
    errno = 0;
    r = mktime(&m);
    n += snprintf(line + n, sizeof line - n, " %lld %02d:%02d %d %ld", (long long)r, m.tm_hour, m.tm_min,
                  m.tm_isdst, m.tm_gmtoff);
  }
  snprintf(line + n, sizeof line - n, "\n");
  emit(line);
}

static long long year_start(int year) {
  struct tm tm;
  memset(&tm, 0, sizeof tm);
  tm.tm_year = year - 1900;
  tm.tm_mday = 1;
  return (long long)timegm(&tm);
}

int main(int argc, char **argv) {
  unsigned i, count;
  const char *y;
  if (argc < 3) return 2;
  count = (unsigned)atoi(argv[2]);
  for (y = argv[1]; *y; y += strcspn(y, ","), y += *y == ',') {
    int year = atoi(y);
    long long t, end = year_start(year + 1);
    for (t = year_start(year); t < end; t += 3600) one_instant((time_t)t);
  }
  {
    /* A fixed sequence, the same in both builds. */
    unsigned long long x = 88172645463325252ULL;
    for (i = 0; i < count; i++) {
      long long t;
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      t = (long long)(x % 135536076801353600ULL) - 67768040609740800LL;
      if (i % 3 == 1) t = (long long)(x % 8000000000ULL) - 3000000000LL; /* 1875-2223 */
      if (i % 3 == 2) t = (long long)(x % 600000000000ULL) - 60000000000LL; /* years up to 20000 */
      one_instant((time_t)t);
    }
  }
  return 0;
}
