// The strptime core. Fields the format does not mention are left alone; nothing is normalised or
// cross-checked. Pure.
#include "time/time_core.h"

namespace kest {

namespace {

// Reads text against a strptime format, storing fields as they are matched. parse_time starts the
// walk and parse_with does it, calling itself for conversions such as %T that stand for a longer
// format. A null from a nested level ends the whole parse, and fields stored before it keep their
// new values. Century and two-digit year may come in either order, so they gather in one
// year_parts shared by the levels and are joined only after the whole format has matched.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + 32) : c; }

// Length of `name` if s starts with it, ignoring case; 0 otherwise.
usize match_name(const char *s, const char *name) {
  usize i = 0;
  // A NUL in s differs from the remaining name characters, so the scan ends there when the input
  // is short.
  for (; name[i]; ++i)
    if (lower(s[i]) != lower(name[i])) return 0;
  return i;
}

int clamp_to_int(long long v) { return v < int_min ? int_min : v > int_max ? int_max : (int)v; }

const char *skip_space(const char *s) {
  while (is_space(*s)) ++s;
  return s;
}

// What the two-digit year and century conversions leave for the end.
struct year_parts {
  int century;
  int two_digit_year;
  bool have_century;
  bool pending;  // %y or %C came after the last %Y
};

// Sub-formats nest at most this deep, whatever a locale's formats say.
constexpr int max_format_depth = 4;

const char *parse_with(const char *s, const char *f, struct tm *tm, locale_t locale, year_parts &y, int depth) {
  while (*f) {
    if (*f != '%') {
      if (is_space(*f)) {
        s = skip_space(s);
      } else if (*s++ != *f) {
        return nullptr;
      }
      ++f;
      continue;
    }
    ++f;
    if (*f == '+') ++f;
    int w = -1;
    if (is_digit(*f)) {
      w = 0;
      while (is_digit(*f)) {
        // Growth ends once w reaches 1000, so a long run of digits cannot overflow it.
        if (w < 1000) w = w * 10 + (*f - '0');
        ++f;
      }
    }
    int *dest = nullptr;
    int min = 0, range = 0, adjust = 0;
    const char *sub = nullptr;
    switch (*f++) {
      case 'a':
      case 'A':
      case 'b':
      case 'B':
      case 'h': {
        bool days = f[-1] == 'a' || f[-1] == 'A';
        int first = days ? abday_1 : abmon_1, count = days ? 14 : 24;
        // Searched backwards so that full names are tried before abbreviations: Monday matches
        // whole at index 8 (8 % 7 = 1), not as Mon with "day" left unread.
        int i = count - 1;
        usize n = 0;
        for (; i >= 0; --i)
          if ((n = match_name(s, time_text(first + i, locale)))) break;
        if (i < 0) return nullptr;
        s += n;
        if (days)
          tm->tm_wday = i % 7;
        else
          tm->tm_mon = i % 12;
        continue;
      }
      case 'c': sub = time_text(d_t_fmt, locale); break;
      case 'x': sub = time_text(d_fmt, locale); break;
      case 'X': sub = time_text(t_fmt, locale); break;
      case 'r': sub = time_text(t_fmt_ampm, locale); break;
      case 'D': sub = "%m/%d/%y"; break;
      case 'R': sub = "%H:%M"; break;
      case 'T': sub = "%H:%M:%S"; break;
      case 'd':
      case 'e': dest = &tm->tm_mday; min = 1; range = 30; break;
      case 'H': dest = &tm->tm_hour; range = 23; break;
      case 'I': dest = &tm->tm_hour; min = 1; range = 11; break;
      case 'j': dest = &tm->tm_yday; min = 1; range = 365; adjust = 1; break;
      case 'm': dest = &tm->tm_mon; min = 1; range = 11; adjust = 1; break;
      case 'M': dest = &tm->tm_min; range = 59; break;
      case 'S': dest = &tm->tm_sec; range = 60; break;
      case 'w': dest = &tm->tm_wday; range = 6; break;
      case 'U':
      // dest stays null, so the week number is range-checked and then dropped.
      case 'W': range = 53; break;
      case 'C':
      case 'y':
      case 'Y': {
        char c = f[-1];
        // %y reads at most two digits whatever width was given; a width counts only for %C and %Y.
        if (c == 'y') w = 2;
        else if (w < 0) w = c == 'C' ? 2 : 4;
        bool negative = *s == '-';
        if (*s == '+' || *s == '-') ++s;
        if (!is_digit(*s)) return nullptr;
        long long v = 0;
        for (int i = 0; i < w && is_digit(*s); ++i) {
          // Long digit runs saturate; the year fields are ints anyway.
          if (v < 100000000000LL) v = v * 10 + (*s - '0');
          ++s;
        }
        if (negative) v = -v;
        if (c == 'Y') {
          tm->tm_year = clamp_to_int(v - 1900);
          y.pending = false;
        } else if (c == 'C') {
          y.century = clamp_to_int(v);
          y.have_century = true;
          y.pending = true;
        } else {
          y.two_digit_year = (int)v;
          y.pending = true;
        }
        continue;
      }
      case 'p': {
        usize n;
        if ((n = match_name(s, time_text(am_str, locale)))) {
          tm->tm_hour %= 12;
        } else if ((n = match_name(s, time_text(pm_str, locale)))) {
          tm->tm_hour = tm->tm_hour % 12 + 12;
        } else {
          return nullptr;
        }
        s += n;
        continue;
      }
      case 'n':
      case 't':
        s = skip_space(s);
        continue;
      case '%':
        if (*s++ != '%') return nullptr;
        continue;
      default:
        return nullptr;
    }
    if (sub) {
      if (depth >= max_format_depth) return nullptr;
      s = parse_with(s, sub, tm, locale, y, depth + 1);
      if (!s) return nullptr;
      continue;
    }
    // A number of its range: digits are read while their place value stays within it.
    if (!is_digit(*s)) return nullptr;
    int v = 0;
    // For %H the limit is 23, so only places 1 and 10 are read: 1230 yields 12 and leaves 30 for a
    // following %M.
    for (int place = 1; place <= min + range && is_digit(*s); place *= 10) v = v * 10 + (*s++ - '0');
    // A value below min wraps to a huge unsigned number, so one comparison checks both ends.
    if ((unsigned)(v - min) > (unsigned)range) return nullptr;
    if (dest) *dest = v - adjust;
  }
  return s;
}

}  // namespace

const char *parse_time(const char *s, const char *format, struct tm *tm, locale_t locale) {
  year_parts y{};
  s = parse_with(s, format, tm, locale, y, 0);
  if (!s) return nullptr;
  if (y.pending) {
    // %C 20 with %y 24 gives 24 + 2000 - 1900 = 124. Without a century, 68 becomes 168 (2068) and
    // 69 stays 69 (1969).
    long long year = y.two_digit_year;
    if (y.have_century)
      year += y.century * 100LL - 1900;
    else if (year <= 68)
      year += 100;
    tm->tm_year = clamp_to_int(year);
  }
  return s;
}

}  // namespace kest
