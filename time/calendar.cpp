// Calendar arithmetic: seconds since the Epoch <-> broken-down time, proleptic Gregorian, no leap
// seconds. The day count is split by fixed cycle lengths counted from 2000-03-01, so that the leap
// day is the last day of each cycle year and no loop runs over years.
#include "time/time_core.h"

namespace kest {

const char utc_zone_name[4] = "UTC";

namespace {

constexpr i64 days_per_400_years = 146097;
constexpr i64 days_per_100_years = 36524;
constexpr i64 days_per_4_years = 1461;

// Seconds from January 1 to the first of each month in a common year.
constexpr i32 month_offsets[12] = {0,        2678400,  5097600,  7776000,  10368000, 13046400,
                                   15638400, 18316800, 20995200, 23587200, 26265600, 28857600};

}  // namespace

int seconds_to_broken_down(i64 t, struct tm *tm) {
  if (t < earliest_convertible || t > latest_convertible) return -1;
  i64 secs = t - cycle_reference_instant;
  i64 days = secs / seconds_per_day;
  i64 remsecs = secs % seconds_per_day;
  if (remsecs < 0) {
    remsecs += seconds_per_day;
    --days;
  }
  i64 wday = (3 + days) % 7;
  if (wday < 0) wday += 7;
  i64 qc_cycles = days / days_per_400_years;
  i64 remdays = days % days_per_400_years;
  if (remdays < 0) {
    remdays += days_per_400_years;
    --qc_cycles;
  }
  i64 c_cycles = remdays / days_per_100_years;
  if (c_cycles == 4) --c_cycles;
  remdays -= c_cycles * days_per_100_years;
  i64 q_cycles = remdays / days_per_4_years;
  if (q_cycles == 25) --q_cycles;
  remdays -= q_cycles * days_per_4_years;
  i64 remyears = remdays / 365;
  if (remyears == 4) --remyears;
  remdays -= remyears * 365;

  int leap = !remyears && (q_cycles || !c_cycles);
  i64 yday = remdays + 59 + leap;
  if (yday >= 365 + leap) yday -= 365 + leap;
  i64 years = remyears + 4 * q_cycles + 100 * c_cycles + 400 * qc_cycles;

  // The month counted from March: the month lengths from March repeat 31, 30, 31, 30, 31 every
  // 153 days, so the month is (5 * days + 2) / 153 and it begins on day (153 * month + 2) / 5.
  int months = (int)((5 * remdays + 2) / 153);
  remdays -= (153 * months + 2) / 5;
  if (months >= 10) {
    months -= 12;
    ++years;
  }
  if (years + 100 > int_max || years + 100 < int_min) return -1;
  tm->tm_year = (int)(years + 100);
  tm->tm_mon = months + 2;
  tm->tm_mday = (int)remdays + 1;
  tm->tm_wday = (int)wday;
  tm->tm_yday = (int)yday;
  tm->tm_hour = (int)(remsecs / 3600);
  tm->tm_min = (int)(remsecs / 60 % 60);
  tm->tm_sec = (int)(remsecs % 60);
  return 0;
}

i64 year_start_seconds(i64 year, int *is_leap) {
  if ((u64)(year - 2) <= 136) {
    // 1902-2038: every fourth year is leap, and 32-bit arithmetic is enough.
    i32 y = (i32)year;
    i32 leaps = (y - 68) >> 2;
    int leap = !((y - 68) & 3);
    if (leap) --leaps;
    if (is_leap) *is_leap = leap;
    return (i64)(31536000 * (y - 70) + 86400 * leaps);
  }
  i64 cycles = (year - 100) / 400;
  i64 rem = (year - 100) % 400;
  if (rem < 0) {
    --cycles;
    rem += 400;
  }
  int leap;
  i64 centuries = 0, leaps = 0;
  if (!rem) {
    leap = 1;
  } else {
    centuries = rem >= 300 ? 3 : rem >= 200 ? 2 : rem >= 100 ? 1 : 0;
    rem -= 100 * centuries;
    if (!rem) {
      leap = 0;
    } else {
      leaps = rem / 4;
      leap = !(rem % 4);
    }
  }
  if (is_leap) *is_leap = leap;
  i64 total = leaps + 97 * cycles + 24 * centuries - leap;
  return (year - 100) * 31536000 + total * 86400 + 946684800 + 86400;
}

i64 month_offset_seconds(int month, int is_leap) {
  i64 t = month_offsets[month];
  if (is_leap && month > 1) t += 86400;
  return t;
}

i64 broken_down_to_seconds(const struct tm *tm) {
  i64 year = tm->tm_year;
  int month = tm->tm_mon;
  if (month >= 12 || month < 0) {
    int adj = month / 12;
    month %= 12;
    if (month < 0) {
      --adj;
      month += 12;
    }
    year += adj;
  }
  int leap;
  i64 t = year_start_seconds(year, &leap);
  t += month_offset_seconds(month, leap);
  t += 86400 * (i64)(tm->tm_mday - 1LL);
  t += 3600 * (i64)tm->tm_hour;
  t += 60 * (i64)tm->tm_min;
  t += tm->tm_sec;
  return t;
}

}  // namespace kest
