// asctime, asctime_r, ctime and ctime_r: the fixed 25-character form "Thu Jan  1 00:00:00 1970\n",
// always with the C locale's names.
#include <errno.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "time/time_core.h"

using namespace kest;

namespace {

constexpr usize asctime_size = 26;

// Appends v in decimal, at least `digits` digits, right-aligned in `width` places with spaces.
char *put_number(char *p, long v, int digits, int width) {
  char tmp[24];
  int n = 0;
  unsigned long u = v < 0 ? -(unsigned long)v : (unsigned long)v;
  do tmp[n++] = (char)('0' + u % 10); while (u /= 10);
  while (n < digits) tmp[n++] = '0';
  if (v < 0) tmp[n++] = '-';
  for (int i = n; i < width; ++i) *p++ = ' ';
  while (n) *p++ = tmp[--n];
  return p;
}

char *put_name(char *p, int item, unsigned index, unsigned count) {
  const char *name = index < count ? time_text(item + (int)index, nullptr) : "???";
  for (int i = 0; i < 3 && name[i]; ++i) *p++ = name[i];
  return p;
}

}  // namespace

extern "C" {

KEST_EXPORT char *asctime_r(const struct tm *__restrict tm, char *__restrict buf) {
  // Fields far out of range could need about 70 characters; they are laid out here first.
  char text[96];
  char *p = put_name(text, abday_1, (unsigned)tm->tm_wday, 7);
  *p++ = ' ';
  p = put_name(p, abmon_1, (unsigned)tm->tm_mon, 12);
  p = put_number(p, tm->tm_mday, 1, 3);
  *p++ = ' ';
  p = put_number(p, tm->tm_hour, 2, 0);
  *p++ = ':';
  p = put_number(p, tm->tm_min, 2, 0);
  *p++ = ':';
  p = put_number(p, tm->tm_sec, 2, 0);
  *p++ = ' ';
  p = put_number(p, 1900L + tm->tm_year, 1, 0);
  *p++ = '\n';
  usize n = (usize)(p - text);
  // The result is 26 bytes at most: a year beyond 9999 or far out-of-range fields do not fit.
  if (n >= asctime_size) {
    finish_syscall(-EOVERFLOW);
    return nullptr;
  }
  for (usize i = 0; i < n; ++i) buf[i] = text[i];
  buf[n] = 0;
  return buf;
}

KEST_EXPORT char *asctime(const struct tm *tm) {
  static char buffer[asctime_size];
  return asctime_r(tm, buffer);
}

KEST_EXPORT char *ctime_r(const time_t *t, char *buf) {
  struct tm tm;
  if (!localtime_r(t, &tm)) return nullptr;
  return asctime_r(&tm, buf);
}

KEST_EXPORT char *ctime(const time_t *t) {
  struct tm *tm = localtime(t);
  return tm ? asctime(tm) : nullptr;
}

}
