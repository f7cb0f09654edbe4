// The strftime core: the text of one conversion, and the front end that adds the flags and
// field widths. Pure; the zone name of %Z comes from the caller.
#include "time/time_core.h"

namespace kest {

namespace {

usize length_of(const char *s) {
  usize n = 0;
  while (s[n]) ++n;
  return n;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Sub-formats nest at most this deep (the C locale's %c holds %T, which holds nothing further).
constexpr int max_format_depth = 4;

// "%0*lld" (pad '0'), "%*lld" (pad ' ') or "%lld" (pad 0) of v into out; returns the length.
usize put_number(char *out, long long v, int width, char pad) {
  // Most fields are two zero-padded digits.
  if (width == 2 && pad == '0' && (unsigned long long)v < 100) {
    out[0] = (char)('0' + v / 10);
    out[1] = (char)('0' + v % 10);
    return 2;
  }
  char tmp[24];
  int n = 0;
  unsigned long long u = v < 0 ? -(unsigned long long)v : (unsigned long long)v;
  do tmp[n++] = (char)('0' + u % 10); while (u /= 10);
  usize k = 0;
  int total = n + (v < 0);
  if (pad == ' ')
    for (; total < width; ++total) out[k++] = ' ';
  if (v < 0) out[k++] = '-';
  if (pad == '0')
    for (; total < width; ++total) out[k++] = '0';
  while (n) out[k++] = tmp[--n];
  return k;
}

// Leap test for years since 1900, safe for every int.
bool is_leap_year(int year) {
  long long y = year;
  y += 1900;
  return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

// The ISO 8601 week number (1-53) of tm, in modular arithmetic on tm_year, tm_wday and tm_yday.
int iso_week(const struct tm *tm) {
  unsigned wday = (unsigned)tm->tm_wday, yday = (unsigned)tm->tm_yday;
  int week = (int)((yday + 7 - (wday + 6) % 7) / 7);
  // January 1 at most three days past Monday: the days before the first Monday are week 1.
  if ((wday + 371 - yday - 2) % 7 <= 2) ++week;
  if (week == 0) {
    // The last week of the previous year: 53 when that year's December 31 is a Thursday, or a
    // Friday in a leap year.
    week = 52;
    unsigned dec31 = (wday + 7 - yday - 1) % 7;
    if (dec31 == 4 || (dec31 == 5 && is_leap_year(tm->tm_year % 400 - 1))) week = 53;
  } else if (week == 53) {
    // Only years starting on a Thursday (or a Wednesday, leap years) have a week 53.
    unsigned jan1 = (wday + 371 - yday) % 7;
    if (!(jan1 == 4 || (jan1 == 3 && is_leap_year(tm->tm_year)))) week = 1;
  }
  return week;
}

long long iso_year(const struct tm *tm) {
  long long year = 1900LL + tm->tm_year;
  int week = iso_week(tm);
  if (tm->tm_yday < 3 && week != 1) --year;
  if (tm->tm_yday > 360 && week == 1) ++year;
  return year;
}

}  // namespace

const char *format_one_conversion(char buffer[100], usize *length, int c, const struct tm *tm, locale_t locale,
                                  int pad, zone_name_source zone_name, int depth) {
  long long value;
  int width = 2;
  const char *text;
  const char *sub_format;
  switch (c) {
    case 'a':
      text = (unsigned)tm->tm_wday > 6 ? "-" : time_text(abday_1 + tm->tm_wday, locale);
      goto locale_text;
    case 'A':
      text = (unsigned)tm->tm_wday > 6 ? "-" : time_text(day_1 + tm->tm_wday, locale);
      goto locale_text;
    case 'b':
    case 'h':
      text = (unsigned)tm->tm_mon > 11 ? "-" : time_text(abmon_1 + tm->tm_mon, locale);
      goto locale_text;
    case 'B':
      text = (unsigned)tm->tm_mon > 11 ? "-" : time_text(mon_1 + tm->tm_mon, locale);
      goto locale_text;
    case 'c':
      sub_format = time_text(d_t_fmt, locale);
      goto recurse;
    case 'x':
      sub_format = time_text(d_fmt, locale);
      goto recurse;
    case 'X':
      sub_format = time_text(t_fmt, locale);
      goto recurse;
    case 'r':
      sub_format = time_text(t_fmt_ampm, locale);
      goto recurse;
    case 'D':
      sub_format = "%m/%d/%y";
      goto recurse;
    case 'F':
      sub_format = "%Y-%m-%d";
      goto recurse;
    case 'R':
      sub_format = "%H:%M";
      goto recurse;
    case 'T':
      sub_format = "%H:%M:%S";
      goto recurse;
    case 'C':
      value = (1900LL + tm->tm_year) / 100;
      goto number;
    case 'd':
      value = tm->tm_mday;
      goto number;
    case 'e':
      value = tm->tm_mday;
      if (!pad) pad = '_';
      goto number;
    case 'G':
      value = iso_year(tm);
      width = 4;
      goto number;
    case 'g':
      value = iso_year(tm) % 100;
      goto number;
    case 'H':
      value = tm->tm_hour;
      goto number;
    case 'I':
      value = tm->tm_hour;
      if (!value) value = 12;
      else if (value > 12) value -= 12;
      goto number;
    case 'j':
      value = tm->tm_yday + 1LL;
      width = 3;
      goto number;
    case 'm':
      value = tm->tm_mon + 1LL;
      goto number;
    case 'M':
      value = tm->tm_min;
      goto number;
    case 'n':
      text = "\n";
      goto locale_text;
    case 't':
      text = "\t";
      goto locale_text;
    case 'p':
      text = time_text(tm->tm_hour > 11 ? pm_str : am_str, locale);
      goto locale_text;
    case 's':
      // Wraps instead of overflowing for offsets no zone has.
      value = (long long)((unsigned long long)broken_down_to_seconds(tm) - (unsigned long)tm->tm_gmtoff);
      width = 1;
      goto number;
    case 'S':
      value = tm->tm_sec;
      goto number;
    case 'u':
      value = tm->tm_wday ? tm->tm_wday : 7;
      width = 1;
      goto number;
    case 'U':
      value = (tm->tm_yday + 7LL - tm->tm_wday) / 7;
      goto number;
    case 'V':
      value = iso_week(tm);
      goto number;
    case 'w':
      value = tm->tm_wday;
      width = 1;
      goto number;
    case 'W':
      value = (tm->tm_yday + 7LL - (tm->tm_wday + 6) % 7) / 7;
      goto number;
    case 'y':
      value = (1900LL + tm->tm_year) % 100;
      if (value < 0) value = -value;
      goto number;
    case 'Y':
      value = 1900LL + tm->tm_year;
      if (value > 9999) {
        buffer[0] = '+';
        *length = 1 + put_number(buffer + 1, value, 0, 0);
        return buffer;
      }
      width = 4;
      goto number;
    case 'z': {
      if (tm->tm_isdst < 0) {
        *length = 0;
        return "";
      }
      long v = tm->tm_gmtoff / 3600 * 100 + tm->tm_gmtoff % 3600 / 60;
      buffer[0] = v < 0 ? '-' : '+';
      *length = 1 + put_number(buffer + 1, v < 0 ? -(long long)v : v, 4, '0');
      return buffer;
    }
    case 'Z':
      text = tm->tm_isdst < 0 ? "" : zone_name(tm);
      goto locale_text;
    case '%':
      text = "%";
      goto locale_text;
    default:
      return nullptr;
  }
number:
  *length = put_number(buffer, value, width, pad == '-' ? 0 : pad == '_' ? ' ' : '0');
  return buffer;
locale_text:
  *length = length_of(text);
  return text;
recurse:
  if (depth >= max_format_depth) return nullptr;
  *length = format_time(buffer, 100, sub_format, tm, locale, zone_name, depth + 1);
  return buffer;
}

usize format_time(char *s, usize n, const char *f, const struct tm *tm, locale_t locale, zone_name_source zone_name,
                  int depth) {
  usize l = 0;
  char buffer[100];
  for (; l < n; ++f) {
    if (!*f) {
      s[l] = 0;
      return l;
    }
    if (*f != '%') {
      s[l++] = *f;
      continue;
    }
    ++f;
    int pad = 0;
    if (*f == '-' || *f == '_' || *f == '0') pad = *f++;
    bool plus = *f == '+';
    if (plus) ++f;
    bool has_width = is_digit(*f);
    usize width = 0;
    while (is_digit(*f)) {
      // Widths beyond any buffer are all the same.
      if (width < ((usize)1 << 40)) width = width * 10 + (usize)(*f - '0');
      ++f;
    }
    if (has_width) {
      if (*f == 'C' || *f == 'F' || *f == 'G' || *f == 'Y') {
        if (!width) width = 1;
      } else {
        has_width = false;
      }
    }
    if (*f == 'E' || *f == 'O') {
      ++f;
      has_width = false;
    }
    usize k;
    const char *t = format_one_conversion(buffer, &k, *f, tm, locale, pad, zone_name, depth);
    if (!t) break;
    if (has_width) {
      if (k && (*t == '+' || *t == '-')) ++t, --k;
      while (k > 1 && *t == '0' && is_digit(t[1])) ++t, --k;
      if (width < k) width = k;
      usize d = 0;
      while (d < k && is_digit(t[d])) ++d;
      if (tm->tm_year < -1900) {
        s[l++] = '-';
        --width;
      } else if (plus && d + width - k >= (*f == 'C' ? 3u : 5u)) {
        s[l++] = '+';
        --width;
      }
      for (; width > k && l < n; --width) s[l++] = '0';
    }
    if (k > n - l) k = n - l;
    for (usize i = 0; i < k; ++i) s[l++] = t[i];
  }
  if (n) {
    if (l == n) l = n - 1;
    s[l] = 0;
  }
  return 0;
}

}  // namespace kest
