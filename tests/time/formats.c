/* strftime through the exported entries (the C locale's texts), wcsftime with its own width rule,
 * strptime round trips, and getdate with a template file and each of its errors. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <wchar.h>

#include "ktest.h"

/* The GNU flags and the invalid conversions are the point here. */
#pragma GCC diagnostic ignored "-Wformat"

static int wide_equals(const wchar_t *w, const char *s) {
  while (*s && (wchar_t)(unsigned char)*s == *w) s++, w++;
  /* Both strings must end together: "ab" against "abc" stops with one side unfinished and is
     unequal. */
  return !*s && !*w;
}

/* Filled in with the process id before the getdate checks, which share it with write_templates. */
static char path[96];

static void write_templates(const char *text) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  KT_CHECK(fd >= 0);
  KT_CHECK(write(fd, text, strlen(text)) == (ssize_t)strlen(text));
  close(fd);
}

int main(void) {
  struct tm tm;
  char out[128];
  wchar_t wout[128];
  time_t t = 1704438000; /* 2024-01-05 07:00:00 UTC, a Friday */
  /* With local time equal to UTC, %s below gives back the same number as t. */
  setenv("TZ", "UTC0", 1);
  gmtime_r(&t, &tm);

  /* ---- strftime ---- */
  KT_CHECK_EQ(strftime(out, sizeof out, "%Y-%m-%d", &tm), 10);
  KT_CHECK_STR(out, "2024-01-05");
  /* The fields take 24+8+8+11+10+6+2+1 = 70 characters and the seven bars make 77. */
  KT_CHECK_EQ(strftime(out, sizeof out, "%c|%x|%X|%r|%s|%+6Y|%_H|%-d", &tm), 77);
  KT_CHECK_STR(out, "Fri Jan  5 07:00:00 2024|01/05/24|07:00:00|07:00:00 AM|1704438000|+02024| 7|5");
  /* The ten characters need an eleventh byte for the terminator, so a buffer of 10 fails with 0. */
  KT_CHECK_EQ(strftime(out, 10, "%Y-%m-%d", &tm), 0);
  KT_CHECK_EQ(strftime(out, sizeof out, "%Q", &tm), 0);
  KT_CHECK_EQ(strftime_l(out, sizeof out, "%A %B", &tm, LC_GLOBAL_LOCALE), 14);
  KT_CHECK_STR(out, "Friday January");
  KT_CHECK_STR(asctime(&tm), "Fri Jan  5 07:00:00 2024\n");
  {
    struct tm epoch;
    char buf[26];
    time_t zero = 0;
    gmtime_r(&zero, &epoch);
    KT_CHECK_STR(asctime_r(&epoch, buf), "Thu Jan  1 00:00:00 1970\n");
    KT_CHECK_EQ(strlen(buf), 25);
    KT_CHECK_STR(ctime_r(&zero, buf), "Thu Jan  1 00:00:00 1970\n");
    /* Year 21900 has five digits, which makes the text 26 characters plus the terminator, one byte
       more than buf holds. */
    epoch.tm_year = 20000;
    errno = 0;
    KT_CHECK(asctime_r(&epoch, buf) == NULL); /* does not fit 26 bytes */
    KT_CHECK_EQ(errno, EOVERFLOW);
  }

  /* ---- wcsftime ---- */
  KT_CHECK_EQ(wcsftime(wout, 128, L"%c %Z %j", &tm), 32);
  KT_CHECK(wide_equals(wout, "Fri Jan  5 07:00:00 2024 UTC 005"));
  /* Unlike strftime above, the wide version pads 2024 to 002024 even with the + flag; the sign
     appears only for the five-digit year below. */
  KT_CHECK_EQ(wcsftime(wout, 128, L"%6Y|%+6Y|%3C", &tm), 17);
  KT_CHECK(wide_equals(wout, "002024|002024|020"));
  {
    struct tm big = tm;
    big.tm_year = 12345 - 1900;
    wcsftime(wout, 128, L"%+7Y|%Y", &big);
    KT_CHECK(wide_equals(wout, "+012345|+12345"));
    /* This is year -1. The sign counts towards the width of 5, so three zeros are added. */
    big.tm_year = -1901;
    wcsftime(wout, 128, L"%5Y", &big);
    KT_CHECK(wide_equals(wout, "-0001"));
  }
  KT_CHECK_EQ(wcsftime(wout, 5, L"%Y-%m", &tm), 0);
  KT_CHECK_EQ(wcsftime_l(wout, 128, L"%Q", &tm, LC_GLOBAL_LOCALE), 0);

  /* A UTF-8 locale without catalogues keeps the C texts; wcsftime widens through its encoding. */
  KT_CHECK(setlocale(LC_ALL, "C.UTF-8") != NULL);
  KT_CHECK_EQ(strftime(out, sizeof out, "%a %B %p", &tm), 14);
  KT_CHECK_STR(out, "Fri January AM");
  KT_CHECK_EQ(wcsftime(wout, 128, L"%A|%Z", &tm), 10);
  KT_CHECK(wide_equals(wout, "Friday|UTC"));
  /* Back to the C locale, so the sections below do not depend on the UTF-8 one. */
  setlocale(LC_ALL, "C");

  /* ---- strptime ---- */
  {
    /* The loop treats entries 4 and 6 specially by index, so new formats belong at the end. */
    static const char *formats[] = {"%c", "%D %T", "%a %d %b %Y %H:%M:%S", "%A %e %B %C%y %I:%M:%S %p", "%j %Y %R",
                                    "%x %X", "%r %F"};
    unsigned i;
    for (i = 0; i < sizeof formats / sizeof *formats; i++) {
      struct tm back;
      char *end;
      /* Zeroed fields make sure that the values checked below come from the parsed text. */
      memset(&back, 0, sizeof back);
      strftime(out, sizeof out, formats[i], &tm);
      end = strptime(out, formats[i], &back);
      if (i == 6) {
        /* %F is not a strptime conversion. */
        KT_CHECK(end == NULL);
        continue;
      }
      KT_CHECK(end && !*end);
      if (!end) continue;
      KT_CHECK_EQ(back.tm_hour, 7);
      KT_CHECK_EQ(back.tm_min, 0);
      /* Entry 4 holds a day of the year and no month or day, so those two fields are not checked. */
      if (i != 4) {
        KT_CHECK_EQ(back.tm_mday, 5);
        KT_CHECK_EQ(back.tm_mon, 0);
      }
      KT_CHECK_EQ(back.tm_year, 124);
    }
    memset(&tm, 0, sizeof tm);
    KT_CHECK(strptime("13", "%m", &tm) == NULL);
    /* With %p, hour 12 is special: 12 pm stays 12 and 12 am becomes 0. */
    KT_CHECK(strptime("  12:34 pm", " %I:%M %p", &tm) != NULL);
    KT_CHECK_EQ(tm.tm_hour, 12);
    KT_CHECK(strptime("12:34 am", "%I:%M %p", &tm) != NULL);
    KT_CHECK_EQ(tm.tm_hour, 0);
    /* %j counts from 1 and tm_yday from 0, so day 100 is stored as 99. */
    KT_CHECK(strptime("100%", "%j%%", &tm) != NULL);
    KT_CHECK_EQ(tm.tm_yday, 99);
    KT_CHECK(strptime("x", "%E", &tm) == NULL);
  }

  /* ---- getdate ---- */
  snprintf(path, sizeof path, "/tmp/kest-datemsk-%d", (int)getpid());
  {
    struct tm *g, r;
    unsetenv("DATEMSK");
    KT_CHECK(getdate("2024-01-05") == NULL);
    KT_CHECK_EQ(getdate_err, 1);
    setenv("DATEMSK", path, 1);
    /* Removes any file left under the same name, so that opening the template file fails with
       error 2. */
    unlink(path);
    KT_CHECK(getdate("2024-01-05") == NULL);
    KT_CHECK_EQ(getdate_err, 2);
    write_templates("%H:%M\n%Y-%m-%d %H:%M\n%d.%m.%Y\n");
    /* The first two templates do not fit this text, so the match has to come from the third line. */
    g = getdate("05.01.2024");
    KT_CHECK(g != NULL);
    if (g) {
      KT_CHECK_EQ(g->tm_mday, 5);
      KT_CHECK_EQ(g->tm_year, 124);
    }
    g = getdate("2024-01-05 07:30");
    KT_CHECK(g && g->tm_hour == 7 && g->tm_min == 30 && g->tm_mday == 5);
    /* A template must account for the whole input; text left over counts as no match, error 7. */
    KT_CHECK(getdate("2024-01-05 07:30 trailing") == NULL);
    KT_CHECK_EQ(getdate_err, 7);
    KT_CHECK(getdate("nothing like it") == NULL);
    KT_CHECK_EQ(getdate_err, 7);
    /* getdate_r fills the caller's struct and returns the error code directly, with 0 for success. */
    KT_CHECK_EQ(getdate_r("10:15", &r), 0);
    KT_CHECK_EQ(r.tm_hour, 10);
    KT_CHECK_EQ(getdate_r("nope", &r), 7);
    /* A directory opens but cannot be read. */
    setenv("DATEMSK", "/tmp", 1);
    KT_CHECK(getdate("10:15") == NULL);
    KT_CHECK_EQ(getdate_err, 5);
    unlink(path);
  }
  return kt_finish();
}
