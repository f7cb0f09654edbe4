// Private declarations of the time subsystem: the calendar helpers, the time-zone record and its
// parsers, the zone lookup, and the formatting and parsing cores. Everything up to the section
// "Process state" is pure (no system call, no global state) and is also compiled for the host.
#pragma once

#include <time.h>

#include "support/types.h"

// Declarations of the library's own internal names: referred to directly, not through the GOT.
#pragma GCC visibility push(hidden)

namespace kest {

// ---- Calendar ------------------------------------------------------------------------------------

inline constexpr i64 seconds_per_day = 86400;
// 2000-03-01 00:00:00 UTC, a Wednesday: the start of a 400-year cycle counted from March.
inline constexpr i64 cycle_reference_instant = 951868800;
// seconds_to_broken_down accepts INT_MIN and INT_MAX times the seconds of a 366-day year.
inline constexpr i64 earliest_convertible = -67908586910515200;
inline constexpr i64 latest_convertible = 67908586878892800;

// The one "UTC" string: gmtime_r and timegm store its address in tm_zone, and the zone code
// recognises it as a valid zone name.
extern const char utc_zone_name[4];

// Fills the nine int fields of *tm from t (tm_gmtoff and tm_zone untouched). Returns -1 when t or
// the resulting year is out of range.
int seconds_to_broken_down(i64 t, struct tm *tm);
// Seconds of the fields as UTC; every field may be out of its range. Never fails.
i64 broken_down_to_seconds(const struct tm *tm);
// Seconds of January 1, 00:00:00 UTC of `year` (years since 1900); *is_leap (if given) tells
// whether the year is a leap year.
i64 year_start_seconds(i64 year, int *is_leap);
// Seconds from January 1 to the first of `month` (0-11).
i64 month_offset_seconds(int month, int is_leap);

// ---- Time zones ----------------------------------------------------------------------------------

// A daylight-saving transition rule of a POSIX TZ string: kind 'M' (month, week, weekday), 'J'
// (day 1-365 without February 29) or 0 (day 0-365 with it); `time` in seconds of local time.
struct zone_rule {
  i32 kind;
  i32 month_or_day;
  i32 week;
  i32 weekday;
  i32 time;
};

// The zone a TZ value describes: a POSIX rule, or a mapped TZif file plus the rule that follows
// its last transition. All pointers into the file point inside [file, file + file_size).
struct zone_data {
  const u8 *file;
  usize file_size;
  const u8 *transition_times;
  const u8 *transition_types;
  const u8 *type_records;
  const char *abbreviation_chars;
  const char *abbreviation_end;
  u32 transition_count;
  u32 type_count;
  u8 time_width;      // 4 (version-1 layout) or 8
  u8 has_rule;        // a rule string covers the instants after the last transition
  char std_name_buffer[7];
  char dst_name_buffer[7];
  long timezone;      // standard time, seconds west of UTC
  i32 dst_offset;     // daylight time, seconds west of UTC
  i32 daylight;
  const char *tzname[2];
  zone_rule dst_start_rule;
  zone_rule dst_end_rule;
  // The rule instants of the year looked up last (local time counted as UTC), which most lookups
  // need again; rule_cache_year is meaningless while rule_cache_end < rule_cache_start.
  mutable i64 rule_cache_year, rule_cache_start, rule_cache_end, rule_cache_t0, rule_cache_t1;
};

// What a lookup reports for one instant.
struct zone_answer {
  i32 isdst;
  long offset;           // seconds east of UTC
  long opposite_offset;  // offset of the nearest time of the other kind (standard <-> daylight)
  const char *abbreviation;
};

// Resets *z to UTC without a file.
void set_utc_zone(zone_data *z);
// True when `s` (text of `length` bytes) is a POSIX rule string rather than a file name or path.
bool is_rule_string(const char *s, usize length);
// Parses a POSIX rule string of `length` bytes into the names, offsets and rules of *z.
void parse_rule_string(zone_data *z, const char *s, usize length);
// Takes a whole TZif file (version 1, 2 or 3). Returns false, leaving *z unchanged, when the file
// is not TZif, truncated or inconsistent; otherwise fills *z (names, offsets, rules, pointers).
bool load_zone_file(zone_data *z, const u8 *file, usize size);
// The rule's instant in `year` (years since 1900), as seconds of local time counted as if UTC.
i64 rule_instant(const zone_rule &rule, i64 year);
// Looks up `t`, a UTC instant, or (local) wall-clock seconds as broken_down_to_seconds gives them.
void zone_lookup(const zone_data &z, i64 t, bool local, zone_answer *out);

// ---- Formatting and parsing ----------------------------------------------------------------------

// The LC_TIME items, by their index in the category: 7 abbreviated and 7 full weekdays, 12
// abbreviated and 12 full months, AM, PM, then the date-and-time, date, time and 12-hour time
// formats.
enum time_text_item : int {
  abday_1 = 0, day_1 = 7, abmon_1 = 14, mon_1 = 26, am_str = 38, pm_str = 39,
  d_t_fmt = 40, d_fmt = 41, t_fmt = 42, t_fmt_ampm = 43,
};
// The text of an LC_TIME item in `locale` (nl_langinfo_l; null: the C locale). The host tests
// supply the C locale's texts themselves.
const char *time_text(int item, locale_t locale);

// Supplies %Z: the zone name to show for tm (strftime validates tm_zone against the zone state).
using zone_name_source = const char *(*)(const struct tm *);

// The text of one conversion `c` into `buffer` (100 bytes) or locale text; its length in *length.
// Returns null for an unknown conversion. `depth` counts the sub-formats (%c, %D, ...) being
// expanded around it: a locale's formats that name each other stop expanding after a few.
const char *format_one_conversion(char buffer[100], usize *length, int c, const struct tm *tm, locale_t locale,
                                  int pad, zone_name_source zone_name, int depth = 0);
// strftime_l with %Z from `zone_name`.
usize format_time(char *s, usize n, const char *format, const struct tm *tm, locale_t locale,
                  zone_name_source zone_name, int depth = 0);
// strptime in `locale`.
const char *parse_time(const char *s, const char *format, struct tm *tm, locale_t locale);

// ---- Process state (not in the host build) -------------------------------------------------------

#ifndef KEST_HOST_TEST
// Refreshes the zone state and looks t up (see zone_lookup). Takes time_zone_lock.
void zone_for_instant(i64 t, bool local, zone_answer *out);
// tm_zone if it names the current zone (the "UTC" string, tzname or the zone file's
// abbreviations), else "". Takes time_zone_lock.
const char *validated_zone_name(const struct tm *tm);
// Guards the process's zone state.
extern volatile i32 time_zone_lock;

// The address of the vDSO's definition of `name` with version `version`, or null.
void *vdso_lookup(const char *version, const char *name);
#endif

}  // namespace kest

#pragma GCC visibility pop
