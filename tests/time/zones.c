/* The zone state from TZ: rule strings, zone names and paths, files the test writes itself
 * (valid, truncated and inconsistent), long and unsafe values, and the zones of Debian's tzdata
 * with unusual histories; mktime in gaps and overlaps, with each tm_isdst. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "ktest.h"

static struct tm local_at(time_t t) {
  struct tm tm;
  memset(&tm, 0, sizeof tm);
  KT_CHECK(localtime_r(&t, &tm) == &tm);
  return tm;
}

static void use_tz(const char *tz) {
  if (tz)
    setenv("TZ", tz, 1);
  else
    unsetenv("TZ");
  tzset();
}

static char path[96];

static void write_file(const unsigned char *bytes, size_t n) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  KT_CHECK(fd >= 0);
  KT_CHECK(write(fd, bytes, n) == (ssize_t)n);
  close(fd);
}

static void put32(unsigned char *p, long v) {
  p[0] = (unsigned char)(v >> 24), p[1] = (unsigned char)(v >> 16), p[2] = (unsigned char)(v >> 8), p[3] = (unsigned char)v;
}

/* A version-1 file: before 1000000000 standard time AAA at +1 hour, from then on BBB at +3 hours
 * with the DST flag. */
static size_t make_v1(unsigned char *f) {
  size_t n = 0;
  memset(f, 0, 44);
  memcpy(f, "TZif", 4);
  put32(f + 32, 1); /* transitions */
  put32(f + 36, 2); /* types */
  put32(f + 40, 8); /* abbreviation characters */
  n = 44;
  put32(f + n, 1000000000), n += 4;
  f[n++] = 1;
  put32(f + n, 3600), n += 4, f[n++] = 0, f[n++] = 0;
  put32(f + n, 10800), n += 4, f[n++] = 1, f[n++] = 4;
  memcpy(f + n, "AAA\0BBB\0", 8), n += 8;
  return n;
}

static void check_utc(const char *why) {
  struct tm tm = local_at(1700000000);
  if (tm.tm_gmtoff != 0 || strcmp(tm.tm_zone, "UTC") != 0 || strcmp(tzname[0], "UTC") || strcmp(tzname[1], "UTC")) {
    kt_write(2, "not UTC: ");
    kt_write(2, why);
    kt_write(2, "\n");
    kt_failures++;
  }
}

int main(void) {
  snprintf(path, sizeof path, "/tmp/kest-zone-%d", (int)getpid());

  /* ---- Rule strings ---- */
  use_tz("EST5EDT,M3.2.0,M11.1.0");
  KT_CHECK_EQ(timezone, 18000);
  KT_CHECK_EQ(daylight, 1);
  KT_CHECK_STR(tzname[0], "EST");
  KT_CHECK_STR(tzname[1], "EDT");
  /* 2024-03-10 07:00 UTC and 2024-11-03 06:00 UTC */
  KT_CHECK_EQ(local_at(1710054000 - 1).tm_isdst, 0);
  KT_CHECK_EQ(local_at(1710054000).tm_hour, 3);
  KT_CHECK_EQ(local_at(1730613600 - 1).tm_gmtoff, -14400);
  KT_CHECK_EQ(local_at(1730613600).tm_gmtoff, -18000);
  use_tz("<+0330>-3:30");
  KT_CHECK_STR(local_at(0).tm_zone, "+0330");
  KT_CHECK_EQ(local_at(0).tm_gmtoff, 12600);
  use_tz("ABCDEFGHIJ-2");
  KT_CHECK_STR(tzname[0], "ABCDEF");
  use_tz("UTC0");
  check_utc("UTC0");
  use_tz("GMT");
  KT_CHECK_STR(tzname[0], "GMT");
  use_tz("");
  check_utc("empty TZ");

  /* ---- Names, paths and their refusals ---- */
  use_tz("Europe/Berlin");
  KT_CHECK_EQ(local_at(1700000000).tm_gmtoff, 3600);
  use_tz(":Europe/Berlin");
  KT_CHECK_EQ(local_at(1719792000).tm_gmtoff, 7200);
  use_tz("/usr/share/zoneinfo/Asia/Kolkata");
  KT_CHECK_EQ(local_at(1700000000).tm_gmtoff, 19800);
  use_tz("Europe/../Asia/Kolkata");
  check_utc("name with a dot");
  use_tz("No/Such_Zone");
  check_utc("missing zone");
  {
    /* Longer than 255 bytes as a name; longer than 4097 bytes altogether; a long value that is
     * valid is kept whole. */
    static char big[5000];
    memset(big, 'a', sizeof big - 1);
    big[300] = 0;
    use_tz(big);
    check_utc("long name");
    big[300] = 'a';
    memcpy(big, "EST5", 4);
    use_tz(big);
    check_utc("TZ over 4097 bytes");
    memset(big + 4, ' ', 3996);
    big[4000] = 0;
    use_tz(big);
    KT_CHECK_EQ(timezone, 18000);
    use_tz(big); /* unchanged value: nothing re-read */
    KT_CHECK_EQ(local_at(0).tm_gmtoff, -18000);
  }

  /* ---- Files written here ---- */
  {
    unsigned char f[256], g[256];
    size_t n = make_v1(f), cut;
    write_file(f, n);
    use_tz(path);
    KT_CHECK_EQ(local_at(999999999).tm_gmtoff, 3600);
    KT_CHECK_STR(local_at(999999999).tm_zone, "AAA");
    KT_CHECK_EQ(local_at(1000000000).tm_gmtoff, 10800);
    KT_CHECK_EQ(local_at(1000000000).tm_isdst, 1);
    KT_CHECK_EQ(local_at(2000000000).tm_gmtoff, 10800); /* no trailing rule: the last type stays */
    KT_CHECK_STR(tzname[0], "AAA");
    KT_CHECK_STR(tzname[1], "BBB");
    KT_CHECK_EQ(timezone, -3600);
    for (cut = 0; cut < n; cut++) {
      write_file(f, cut);
      use_tz("UTC");
      use_tz(path);
      check_utc("truncated file");
    }
    /* Oversized counts, a transition naming a missing type, an abbreviation index outside the
     * characters, an unterminated last abbreviation, bad magic. */
    {
      struct { size_t at; int byte; long word; } damage[] = {
          {32, -1, 0x7fffffff}, {36, -1, 0x7fffffff}, {40, -1, 300}, {28, -1, 5}, {48, 2, 0},
          {44 + 5 + 6 + 5, 9, 0}, {n - 1, 'x', 0}, {0, 'X', 0}, {36, -1, 0}};
      unsigned i;
      for (i = 0; i < sizeof damage / sizeof *damage; i++) {
        memcpy(g, f, n);
        if (damage[i].byte >= 0)
          g[damage[i].at] = (unsigned char)damage[i].byte;
        else
          put32(g + damage[i].at, damage[i].word);
        write_file(g, n);
        use_tz("UTC");
        use_tz(path);
        check_utc("damaged file");
      }
    }
    /* A file longer than its counts say is fine (the extra bytes are ignored). */
    memcpy(g, f, n);
    memset(g + n, 0xee, 40);
    write_file(g, n + 40);
    use_tz("UTC");
    use_tz(path);
    KT_CHECK_EQ(local_at(999999999).tm_gmtoff, 3600);
    unlink(path);
    use_tz("UTC");
    use_tz(path);
    check_utc("file removed");
  }

  /* ---- Real zones ---- */
  use_tz("Europe/Dublin"); /* negative DST: winter is the DST-flagged kind */
  KT_CHECK_EQ(local_at(1700000000).tm_isdst, 1);
  KT_CHECK_STR(local_at(1700000000).tm_zone, "GMT");
  KT_CHECK_EQ(local_at(1719792000).tm_gmtoff, 3600);
  KT_CHECK_STR(local_at(1719792000).tm_zone, "IST");
  KT_CHECK_EQ(local_at(1719792000).tm_isdst, 0);
  use_tz("Australia/Lord_Howe"); /* half-hour DST */
  KT_CHECK_EQ(local_at(1719792000).tm_gmtoff, 37800);
  KT_CHECK_EQ(local_at(1704067200).tm_gmtoff, 39600);
  use_tz("Pacific/Apia"); /* 2011-12-30 skipped */
  {
    struct tm a = local_at(1325239199), b = local_at(1325239200);
    KT_CHECK_EQ(a.tm_mday, 29);
    KT_CHECK_EQ(b.tm_mday, 31);
    KT_CHECK_EQ(b.tm_gmtoff - a.tm_gmtoff, 86400);
  }
  use_tz("America/Sao_Paulo"); /* DST abolished in 2019 */
  KT_CHECK_EQ(local_at(1546300800).tm_gmtoff, -7200);
  KT_CHECK_EQ(local_at(1704067200).tm_gmtoff, -10800);
  KT_CHECK_EQ(local_at(1704067200).tm_isdst, 0);
  use_tz("America/New_York"); /* after 2037 the file's trailing rule answers */
  KT_CHECK_EQ(local_at(2530000000).tm_gmtoff, -18000); /* 2050-03-04 is EST... */
  KT_CHECK_EQ(local_at(2540000000).tm_gmtoff, -14400); /* ...2050-06-28 EDT */
  KT_CHECK_EQ(local_at(2530000000 - 86400 * 60).tm_gmtoff, -18000);

  /* ---- mktime ---- */
  {
    struct tm tm;
    time_t t;
    /* 2024-03-10 02:30 does not exist in New York, 2024-11-03 01:30 exists twice. */
    struct { int mon, mday, hour, min, isdst; time_t expected; int out_hour, out_isdst; } cases[] = {
        /* In the gap the wall time is read with the offset the search over local-adjusted
           transition times finds, the daylight one: 06:30 UTC, 01:30 EST. */
        {2, 10, 2, 30, -1, 1710052200, 1, 0},
        {2, 10, 2, 30, 0, 1710055800, 3, 1},
        {2, 10, 2, 30, 1, 1710052200, 1, 0},
        {10, 3, 1, 30, -1, 1730611800, 1, 1},  /* the first 01:30 (EDT) */
        {10, 3, 1, 30, 1, 1730611800, 1, 1},
        {10, 3, 1, 30, 0, 1730615400, 1, 0},   /* the second one (EST) */
        {0, 15, 12, 0, 1, 1705338000 - 3600, 11, 0}, /* DST asked for in winter: an hour earlier */
        {0, 15, 12, 0, 0, 1705338000, 12, 0},
        {6, 1, 12, 0, 0, 1719849600 + 3600, 13, 1},
        {6, 1, 12, 0, -1, 1719849600, 12, 1},
    };
    unsigned i;
    for (i = 0; i < sizeof cases / sizeof *cases; i++) {
      memset(&tm, 0, sizeof tm);
      tm.tm_year = 124, tm.tm_mon = cases[i].mon, tm.tm_mday = cases[i].mday;
      tm.tm_hour = cases[i].hour, tm.tm_min = cases[i].min, tm.tm_isdst = cases[i].isdst;
      t = mktime(&tm);
      KT_CHECK_EQ(t, cases[i].expected);
      KT_CHECK_EQ(tm.tm_hour, cases[i].out_hour);
      KT_CHECK_EQ(tm.tm_isdst, cases[i].out_isdst);
    }
    /* Far out-of-range fields are normalised. */
    memset(&tm, 0, sizeof tm);
    tm.tm_year = 124, tm.tm_mon = 25, tm.tm_mday = -400, tm.tm_hour = 1000, tm.tm_min = -100000, tm.tm_sec = 1000000;
    tm.tm_isdst = -1;
    t = mktime(&tm);
    {
      struct tm back = local_at(t);
      KT_CHECK_EQ(back.tm_year, tm.tm_year);
      KT_CHECK_EQ(back.tm_yday, tm.tm_yday);
      KT_CHECK_EQ(back.tm_min, tm.tm_min);
      KT_CHECK(tm.tm_mon >= 0 && tm.tm_mon < 12 && tm.tm_mday >= 1 && tm.tm_mday <= 31);
    }
    /* Years that do not fit an int: EOVERFLOW, the structure untouched. */
    memset(&tm, 0, sizeof tm);
    tm.tm_year = INT_MAX, tm.tm_mon = 12, tm.tm_mday = 1;
    errno = 0;
    KT_CHECK_EQ(mktime(&tm), -1);
    KT_CHECK_EQ(errno, EOVERFLOW);
    KT_CHECK_EQ(tm.tm_mon, 12);
    errno = 0;
    KT_CHECK_EQ(timegm(&tm), -1);
    KT_CHECK_EQ(errno, EOVERFLOW);
    KT_CHECK_EQ(tm.tm_mon, 12);
    t = 67908586878892801;
    errno = 0;
    KT_CHECK(localtime_r(&t, &tm) == NULL);
    KT_CHECK_EQ(errno, EOVERFLOW);
    KT_CHECK(ctime(&t) == NULL);
  }

  /* ---- %Z shows only names of the zone in force ---- */
  {
    char out[32];
    struct tm tm = local_at(1700000000);
    KT_CHECK(strftime(out, sizeof out, "%Z", &tm) == 3);
    KT_CHECK_STR(out, "EST");
    tm.tm_zone = "FAKE";
    KT_CHECK(strftime(out, sizeof out, "[%Z]", &tm) == 2);
    use_tz("CET-1");
    tm = local_at(1700000000);
    KT_CHECK(strftime(out, sizeof out, "%Z", &tm) == 3);
    KT_CHECK_STR(out, "CET");
    {
      time_t t = 0;
      struct tm g;
      gmtime_r(&t, &g);
      strftime(out, sizeof out, "%Z %z", &g);
      KT_CHECK_STR(out, "UTC +0000");
    }
  }

  /* ---- TZ unset means /etc/localtime ---- */
  {
    long unset_offset, explicit_offset;
    use_tz(NULL);
    unset_offset = local_at(1700000000).tm_gmtoff;
    use_tz("/etc/localtime");
    explicit_offset = local_at(1700000000).tm_gmtoff;
    KT_CHECK_EQ(unset_offset, explicit_offset);
  }
  return kt_finish();
}
