/* Time benchmarks: calendar conversion, zone lookups (a rule string and a zone file, TZ checked on
 * every call as both libraries do), mktime, strftime, strptime and clock_gettime.
 *   time [NAME]   run every benchmark, or only NAME ("none": only the set-up)
 */
#define _GNU_SOURCE
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "bench.h"

/* Times calendar and clock functions over N calls each, with inputs computed from the loop index
   so that runs repeat exactly. The sections of main run in a fixed order and share the process's
   time zone: bench_localtime sets it, and the mktime and strftime sections depend on the last
   value set. */
#define N 20000

static const char *only;

static int wanted(const char *name) { return !only || !strcmp(only, name); }

/* Steps of 7919 * 13 = 102947 seconds, about 28.6 hours, move both the date and the time of day.
   The last instant, 3658837053, exceeds a signed 32-bit range. */
static time_t instant(unsigned i) { return (time_t)(1600000000 + (long)i * 7919 * 13); }

static void bench_localtime(const char *name, const char *tz) {
  struct tm tm;
  unsigned long t0;
  unsigned i;
  /* Done before the name check, so even a skipped benchmark leaves its zone in place for later
     sections. */
  setenv("TZ", tz, 1);
  tzset();
  if (!wanted(name)) return;
  t0 = bench_now_ns();
  for (i = 0; i < N; i++) {
    time_t t = instant(i);
    localtime_r(&t, &tm);
    BENCH_KEEP(tm.tm_hour);
  }
  bench_report(name, bench_now_ns() - t0, N);
}

int main(int argc, char **argv) {
  struct tm tm;
  char buf[128];
  unsigned long t0;
  unsigned i;
  if (argc > 1) only = argv[1];

  if (wanted("gmtime_r")) {
    t0 = bench_now_ns();
    for (i = 0; i < N; i++) {
      time_t t = instant(i);
      gmtime_r(&t, &tm);
      BENCH_KEEP(tm.tm_mday);
    }
    bench_report("gmtime_r", bench_now_ns() - t0, N);
  }
  bench_localtime("localtime_r rule string", "EST5EDT,M3.2.0,M11.1.0");
  bench_localtime("localtime_r zone file", "Europe/Berlin");

  if (wanted("mktime")) {
    time_t t = instant(0);
    localtime_r(&t, &tm);
    t0 = bench_now_ns();
    for (i = 0; i < N; i++) {
      /* mktime normalises its argument in place, so each turn starts from a fresh copy. */
      struct tm m = tm;
      /* Up to 4999 extra hours, about 208 days, forces carries into days, months and the year. */
      m.tm_hour += (int)(i % 5000);
      /* Makes mktime work out for itself whether daylight saving time applies. */
      m.tm_isdst = -1;
      BENCH_KEEP(mktime(&m));
    }
    bench_report("mktime", bench_now_ns() - t0, N);
  }
  if (wanted("strftime")) {
    time_t t = instant(0);
    localtime_r(&t, &tm);
    t0 = bench_now_ns();
    for (i = 0; i < N; i++) {
      tm.tm_sec = (int)(i % 60);
      BENCH_KEEP(strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S %z %a %b", &tm));
    }
    bench_report("strftime", bench_now_ns() - t0, N);
  }
  if (wanted("strptime")) {
    t0 = bench_now_ns();
    for (i = 0; i < N; i++) {
      /* strptime stores only the fields its format names, so the rest would keep old values. */
      memset(&tm, 0, sizeof tm);
      BENCH_KEEP(strptime("2024-01-05 07:30:59 Friday Jan", "%Y-%m-%d %H:%M:%S %A %b", &tm));
    }
    bench_report("strptime", bench_now_ns() - t0, N);
  }
  if (wanted("clock_gettime")) {
    struct timespec ts;
    t0 = bench_now_ns();
    for (i = 0; i < N; i++) {
      clock_gettime(CLOCK_MONOTONIC, &ts);
      BENCH_KEEP(ts.tv_nsec);
    }
    bench_report("clock_gettime", bench_now_ns() - t0, N);
  }
  return 0;
}
