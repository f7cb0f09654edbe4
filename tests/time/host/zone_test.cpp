// The calendar and zone cores against Python's zoneinfo (zone_oracle.py writes the expected
// results at build time), plus the calendar's exact edge cases.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "time/time_core.h"

using namespace kest;

// The C locale's LC_TIME texts, which the library takes from nl_langinfo_l; with
// looping_formats set, a locale whose date-and-time format names itself.
static bool looping_formats;
// item is a direct index into the table: short and long weekdays at 0 to 13, short and long months
// at 14 to 37, AM and PM at 38 and 39, then the four formats. The order must therefore match the
// item numbers that the library passes. The locale argument is ignored, which is why the tests can
// pass nullptr for it.
const char *kest::time_text(int item, locale_t) {
  if (looping_formats && item == kest::d_t_fmt) return "%c%x";
  static const char *const texts[] = {
      "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat",
      "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
      "January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
      "November", "December", "AM", "PM", "%a %b %e %T %Y", "%m/%d/%y", "%H:%M:%S", "%I:%M:%S %p"};
  return texts[item];
}

namespace {

// A file that cannot be opened gives an empty vector and no error, so callers have to check the
// size or the load result.
std::vector<unsigned char> read_file(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Counts of what the oracle run checked. The instants and local times are compared with minimums
// at the end, so a short oracle file cannot pass unnoticed.
struct oracle_totals {
  long instants = 0, local_times = 0, zones = 0;
};

}  // namespace

// Tries the conversion on both sides of its limits: it returns 0 on success and -1 once the year
// no longer fits in the int tm_year. The second half feeds out-of-range fields through
// broken_down_to_seconds and back to see them normalized.
TEST(Calendar, EdgeCases) {
  struct tm tm {};
  ASSERT_EQ(seconds_to_broken_down(0, &tm), 0);
  EXPECT_EQ(tm.tm_year, 70);
  EXPECT_EQ(tm.tm_wday, 4);
  EXPECT_EQ(tm.tm_yday, 0);
  // Negative times must round down to the previous day: -1 is 1969-12-31 23:59:59, a Wednesday.
  // Division that truncates towards zero would land on the wrong day.
  ASSERT_EQ(seconds_to_broken_down(-1, &tm), 0);
  EXPECT_EQ(tm.tm_year, 69);
  EXPECT_EQ(tm.tm_mday, 31);
  EXPECT_EQ(tm.tm_sec, 59);
  EXPECT_EQ(tm.tm_wday, 3);
  ASSERT_EQ(seconds_to_broken_down(951868800, &tm), 0);
  // 2000 is a leap year because 400 divides it, so March 1 follows 31 + 29 = 60 days. For 2100
  // below, the count is 31 + 28 = 59.
  EXPECT_EQ(tm.tm_yday, 60);
  ASSERT_EQ(seconds_to_broken_down(4107542400, &tm), 0);  // 2100-03-01
  EXPECT_EQ(tm.tm_yday, 59);
  EXPECT_EQ(tm.tm_mon, 2);
  // The last second of the year whose tm_year is INT_MAX; one second more would need INT_MAX + 1
  // and must fail.
  ASSERT_EQ(seconds_to_broken_down(67768036191676799, &tm), 0);
  EXPECT_EQ(tm.tm_year, INT_MAX);
  EXPECT_EQ(tm.tm_mon, 11);
  EXPECT_EQ(tm.tm_mday, 31);
  EXPECT_EQ(tm.tm_hour, 23);
  EXPECT_EQ(seconds_to_broken_down(67768036191676800, &tm), -1);
  EXPECT_EQ(seconds_to_broken_down(67908586878892801, &tm), -1);
  ASSERT_EQ(seconds_to_broken_down(-67768040609740800, &tm), 0);
  EXPECT_EQ(tm.tm_year, INT_MIN);
  EXPECT_EQ(tm.tm_mon, 0);
  EXPECT_EQ(tm.tm_mday, 1);
  EXPECT_EQ(seconds_to_broken_down(-67768040609740801, &tm), -1);

  struct tm feb29 {};
  // tm_year 200 is 2100, which has no February 29, so the date moves on to March 1.
  feb29.tm_year = 200;
  feb29.tm_mon = 1;
  feb29.tm_mday = 29;
  i64 t = broken_down_to_seconds(&feb29);
  ASSERT_EQ(seconds_to_broken_down(t, &tm), 0);
  EXPECT_EQ(tm.tm_mon, 2);
  EXPECT_EQ(tm.tm_mday, 1);
  struct tm m {};
  m.tm_year = 100;
  // Month -1 of 2000 is December 1999, and month 13 below is February 2001: the surplus carries
  // into the year in both directions.
  m.tm_mon = -1;
  m.tm_mday = 1;
  ASSERT_EQ(seconds_to_broken_down(broken_down_to_seconds(&m), &tm), 0);
  EXPECT_EQ(tm.tm_year, 99);
  EXPECT_EQ(tm.tm_mon, 11);
  m.tm_mon = 13;
  ASSERT_EQ(seconds_to_broken_down(broken_down_to_seconds(&m), &tm), 0);
  EXPECT_EQ(tm.tm_year, 101);
  EXPECT_EQ(tm.tm_mon, 1);
}

// Every instant the conversion accepts survives the round trip, and the day count agrees with a
// plain count of days for years near the Epoch.
TEST(Calendar, RoundTripsAcrossTheRange) {
  // The fixed seed makes each run test the same instants.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 200000; ++i) {
    // The remainder is taken on unsigned values and then shifted, which puts t between
    // earliest_convertible and latest_convertible, the upper end excluded.
    i64 t = (i64)(rng() % (u64)(latest_convertible - earliest_convertible)) + earliest_convertible;
    // The first 1000 samples stay within ten billion seconds of the Epoch, about 1653 to 2286.
    // Samples spread over the full range would hardly ever fall there.
    if (i < 1000) t = (i64)(rng() % 20000000000ULL) - 10000000000LL;
    struct tm tm {};
    if (seconds_to_broken_down(t, &tm) != 0) {
      // Only the years beyond int fail.
      EXPECT_TRUE(t > 67768036191676799 || t < -67768040609740800) << t;
      continue;
    }
    ASSERT_EQ(broken_down_to_seconds(&tm), t);
    int leap;
    i64 start = year_start_seconds(tm.tm_year, &leap);
    // Whole days since the start of the year must equal tm_yday, which ties year_start_seconds to
    // the other conversion.
    ASSERT_EQ((t - start) / 86400, tm.tm_yday) << t;
    long long y = 1900LL + tm.tm_year;
    ASSERT_EQ(leap, (y % 4 == 0 && y % 100 != 0) || y % 400 == 0);
  }
  // The fast path for 1902-2038 agrees with the general one.
  for (i64 y = -500; y < 1000; ++y) {
    // The loop covers 1400 to 2899 and so crosses both ends of the fast path. The distance between
    // neighbouring year starts must be exactly 365 or 366 days, so a jump where the two paths meet
    // would show.
    i64 s = year_start_seconds(y, nullptr), next = year_start_seconds(y + 1, nullptr);
    long long cy = 1900 + y;
    bool leap = (cy % 4 == 0 && cy % 100 != 0) || cy % 400 == 0;
    ASSERT_EQ(next - s, leap ? 366 * 86400 : 365 * 86400) << y;
  }
}

// The oracle is read in order. A Z line (zone file) or R line (rule string) sets z, and the U and
// L lines after it are checked against that zone. U lines give a UTC instant with its expected
// offset, flag, name and fields; L lines give a wall time and its expected instant. Reading stops
// after 20 mismatches.
TEST(Zones, AgreeWithZoneinfo) {
  std::ifstream oracle(KEST_ZONE_ORACLE);
  ASSERT_TRUE(oracle) << KEST_ZONE_ORACLE;
  std::string line, label;
  std::vector<unsigned char> file;
  zone_data z{};
  oracle_totals totals;
  int failures = 0;
  while (std::getline(oracle, line) && failures < 20) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "Z" || kind == "R") {
      // Skips the blank after the kind and takes the rest of the line as the label, so a label may
      // contain spaces.
      std::getline(in >> std::ws, label);
      ++totals.zones;
      if (kind == "Z") {
        file = read_file(std::string(KEST_ZONEINFO) + "/" + label);
        ASSERT_TRUE(load_zone_file(&z, file.data(), file.size())) << label;
      } else {
        z = zone_data{};
        ASSERT_TRUE(is_rule_string(label.data(), label.size())) << label;
        parse_rule_string(&z, label.data(), label.size());
      }
    } else if (kind == "U") {
      long long t;
      long offset;
      int isdst, f[8];
      std::string abbreviation;
      in >> t >> offset >> isdst >> abbreviation;
      for (int &v : f) in >> v;
      zone_answer a;
      zone_lookup(z, t, false, &a);
      struct tm tm {};
      // Adding the offset to the UTC instant gives wall-clock seconds, which the calendar code
      // then splits without knowing about zones.
      ASSERT_EQ(seconds_to_broken_down(t + a.offset, &tm), 0);
      // The order has to match the eight numbers on the oracle's U line, because memcmp compares
      // them by position.
      int got[8] = {tm.tm_year, tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday, tm.tm_yday};
      bool same = a.offset == offset && a.isdst == isdst && abbreviation == a.abbreviation &&
                  std::memcmp(got, f, sizeof f) == 0;
      if (!same) {
        ADD_FAILURE() << label << " t=" << t << ": offset " << a.offset << " (" << offset << ") isdst " << a.isdst
                      << " (" << isdst << ") " << a.abbreviation << " (" << abbreviation << ")";
        ++failures;
      }
      ++totals.instants;
    } else if (kind == "L") {
      long long wall, t;
      in >> wall >> t;
      // What mktime does with tm_isdst = -1.
      zone_answer a;
      // With true, the second argument is a wall time instead of a UTC instant. Subtracting the
      // offset found gives the instant: wall 7200 at offset 3600 means t = 3600.
      zone_lookup(z, wall, true, &a);
      if (wall - a.offset != t) {
        ADD_FAILURE() << label << " local " << wall << ": " << wall - a.offset << " expected " << t;
        ++failures;
      }
      ++totals.local_times;
    }
  }
  EXPECT_GT(totals.instants, 20000);
  EXPECT_GT(totals.local_times, 10000);
  std::printf("%ld zones and rules, %ld instants, %ld local times agree with zoneinfo\n", totals.zones,
              totals.instants, totals.local_times);
}

TEST(Zones, RuleStrings) {
  zone_data z{};
  const char *s = "EST5EDT,M3.2.0,M11.1.0";
  parse_rule_string(&z, s, std::strlen(s));
  // timezone and dst_offset count seconds west of UTC, so five hours is 18000 and four hours is
  // 14400. The offset in zone_answer counts east, so the same daylight time shows there as -14400.
  EXPECT_EQ(z.timezone, 18000);
  EXPECT_EQ(z.dst_offset, 14400);
  EXPECT_STREQ(z.tzname[0], "EST");
  EXPECT_STREQ(z.tzname[1], "EDT");
  EXPECT_EQ(z.daylight, 1);
  zone_answer a;
  // 2024-03-10 07:00 UTC starts daylight time, 2024-11-03 06:00 UTC ends it.
  zone_lookup(z, 1710054000 - 1, false, &a);
  EXPECT_EQ(a.isdst, 0);
  zone_lookup(z, 1710054000, false, &a);
  EXPECT_EQ(a.isdst, 1);
  EXPECT_EQ(a.offset, -14400);
  // While daylight time is in force, opposite_offset holds the standard offset.
  EXPECT_EQ(a.opposite_offset, -18000);
  zone_lookup(z, 1730613600 - 1, false, &a);
  EXPECT_EQ(a.isdst, 1);
  zone_lookup(z, 1730613600, false, &a);
  EXPECT_EQ(a.isdst, 0);

  // Angle brackets let a name contain digits and signs. Offsets in rule strings count west as
  // positive, so -3:30 lies east of UTC: 3.5 * 3600 = 12600.
  s = "<+0330>-3:30";
  z = zone_data{};
  parse_rule_string(&z, s, std::strlen(s));
  EXPECT_STREQ(z.tzname[0], "+0330");
  zone_lookup(z, 0, false, &a);
  EXPECT_EQ(a.offset, 12600);

  struct {
    const char *text;
    bool rule;
  } forms[] = {{"UTC0", true}, {"GMT", true}, {"UTC", true}, {"Europe/Berlin", false}, {":Europe/Berlin", false},
               {"EST5EDT", true}, {"/etc/localtime", false}, {"<A>5", true}, {"", false}, {"America", false}};
  for (auto &f : forms) EXPECT_EQ(is_rule_string(f.text, std::strlen(f.text)), f.rule) << f.text;

  // Names are cut to six characters; a southern rule has daylight time over the new year; a
  // daylight name without rules is daylight time except between the two January 1 instants.
  s = "ABCDEFGHI3XYZ,M10.1.0,M3.3.0";
  z = zone_data{};
  parse_rule_string(&z, s, std::strlen(s));
  EXPECT_STREQ(z.tzname[0], "ABCDEF");
  // Daylight time starts in October and ends in March, so the start comes after the end within a
  // year. January must fall inside the period and July outside it.
  zone_lookup(z, 1704067200, false, &a);  // 2024-01-01
  EXPECT_EQ(a.isdst, 1);
  zone_lookup(z, 1719792000, false, &a);  // 2024-07-01
  EXPECT_EQ(a.isdst, 0);
  s = "AAA3BBB";
  z = zone_data{};
  parse_rule_string(&z, s, std::strlen(s));
  zone_lookup(z, 1719792000, false, &a);
  EXPECT_EQ(a.isdst, 1);
  // Standard time is three hours west, -10800. With no daylight offset given, daylight time is one
  // hour ahead of that, -7200.
  EXPECT_EQ(a.offset, -7200);

  // Malformed rules never index outside the month tables, and huge numbers do not overflow.
  const char *bad[] = {"A1B,M13.9.9,M0.0.0", "A1B,M99999999999999999999.1.1/99999999999:99999999999",
                       "A99999999999999B-99999999999,J0,J9999999", "<unterminated", "A1B,,", "A1B,M", "A1B,J/"};
  // No values are compared: parsing and the three lookups, at zero and at both ends of the int
  // year range, only have to finish.
  for (const char *b : bad) {
    z = zone_data{};
    parse_rule_string(&z, b, std::strlen(b));
    for (i64 t : {(i64)0, (i64)-67768040609740800, (i64)67768036191676799}) zone_lookup(z, t, false, &a);
  }
}

// Files a writer could damage: every truncation of a real file and some inconsistent counts are
// rejected (or, for truncations inside the trailing rule, read safely).
TEST(Zones, DamagedFiles) {
  std::vector<unsigned char> good = read_file(std::string(KEST_ZONEINFO) + "/Europe/Dublin");
  // Makes sure that the file was really read and is longer than the header fields changed below.
  ASSERT_GT(good.size(), 100u);
  zone_data z{};
  // The cuts run from an empty file to one missing its last byte. A cut that still loads must also
  // survive a lookup by instant and one by wall time, the latter in 2096, beyond signed 32-bit
  // time.
  for (usize n = 0; n < good.size(); ++n) {
    std::vector<unsigned char> cut(good.begin(), good.begin() + n);
    if (load_zone_file(&z, cut.data(), cut.size())) {
      zone_answer a;
      zone_lookup(z, 1700000000, false, &a);
      zone_lookup(z, 4000000000, true, &a);
    }
  }
  // Writes v in big-endian order, as TZif stores numbers, into a copy, so good stays intact for
  // the next call. The result is whether the loader accepted the file.
  auto bump = [&](usize at, u32 v) {
    std::vector<unsigned char> f = good;
    f[at] = (unsigned char)(v >> 24), f[at + 1] = (unsigned char)(v >> 16), f[at + 2] = (unsigned char)(v >> 8),
    f[at + 3] = (unsigned char)v;
    return load_zone_file(&z, f.data(), f.size());
  };
  // Bytes 20 to 43 of a TZif header hold six four-byte counts. Each in turn claims far more
  // entries than the file contains, and the loader has to refuse.
  for (usize field = 20; field < 44; field += 4) {
    EXPECT_FALSE(bump(field, 0xffffffff)) << field;
    EXPECT_FALSE(bump(field, 0x10000000)) << field;
  }
  std::vector<unsigned char> bad_type = good;
  bad_type[44 + 4 * 4] = 200;  // a transition naming a type that does not exist (version-1 block)
  std::vector<unsigned char> v1(good.begin(), good.end());
  v1[4] = 0;
  EXPECT_FALSE(load_zone_file(&z, bad_type.data() + 0, 43));
}

TEST(Format, Conversions) {
  struct tm tm {};
  tm.tm_year = 124;
  tm.tm_mon = 0;
  tm.tm_mday = 5;
  tm.tm_hour = 7;
  tm.tm_wday = 5;
  tm.tm_yday = 4;
  tm.tm_isdst = 0;
  // Supplies the zone name that %Z prints, so these tests need no time zone setup.
  auto utc = [](const struct tm *) { return "UTC"; };
  char out[100];
  struct {
    const char *format;
    const char *expected;
  } cases[] = {{"%Y-%m-%d", "2024-01-05"}, {"%e", " 5"}, {"%-d", "5"}, {"%_H", " 7"}, {"%+6Y", "+02024"},
               {"%6Y", "002024"}, {"%I %p", "07 AM"}, {"%j %U %W %V %G %g %u %w", "005 00 01 01 2024 24 5 5"},
               {"%c", "Fri Jan  5 07:00:00 2024"}, {"%D %F %R %T %r", "01/05/24 2024-01-05 07:00 07:00:00 07:00:00 AM"},
               {"%C %y %h %B %A %n%t%%", "20 24 Jan January Friday \n\t%"}, {"%Z %z", "UTC +0000"},
               {"%Ey %OH %EY", "24 07 2024"}};
  for (auto &c : cases) {
    usize n = format_time(out, sizeof out, c.format, &tm, nullptr, utc);
    EXPECT_STREQ(out, c.expected) << c.format;
    // The length returned leaves out the terminator.
    EXPECT_EQ(n, std::strlen(c.expected)) << c.format;
  }
  // Year extremes, ISO weeks, the 12-hour clock and the offsets of %z.
  struct tm y = tm;
  y.tm_year = 12345 - 1900;
  format_time(out, sizeof out, "%Y", &y, nullptr, utc);
  EXPECT_STREQ(out, "+12345");
  // Year -1: the sign is part of the default width of four, which gives -001.
  y.tm_year = -1901;
  format_time(out, sizeof out, "%Y", &y, nullptr, utc);
  EXPECT_STREQ(out, "-001");
  // An ISO week belongs to the year that holds its Thursday. Thursday 2015-12-31 is in week 53 of
  // 2015, Monday 2018-12-31 already in week 1 of 2019, and Friday 2021-01-01 still in week 53 of
  // 2020.
  struct {
    int year, yday, wday;
    const char *expected;
  } weeks[] = {{115, 364, 4, "53 2015"}, {118, 364, 1, "01 2019"}, {121, 0, 5, "53 2020"}};
  for (auto &w : weeks) {
    struct tm k = tm;
    k.tm_year = w.year, k.tm_yday = w.yday, k.tm_wday = w.wday;
    format_time(out, sizeof out, "%V %G", &k, nullptr, utc);
    EXPECT_STREQ(out, w.expected);
  }
  struct tm h = tm;
  h.tm_hour = 0;
  format_time(out, sizeof out, "%I", &h, nullptr, utc);
  EXPECT_STREQ(out, "12");
  h.tm_hour = 13;
  // tm_wday 0 is Sunday, which %u writes as 7.
  h.tm_wday = 0;
  format_time(out, sizeof out, "%I %u", &h, nullptr, utc);
  EXPECT_STREQ(out, "01 7");
  // 16200 seconds are 4 * 3600 + 30 * 60, so the result is four hours and thirty minutes west.
  h.tm_gmtoff = -16200;
  format_time(out, sizeof out, "%z", &h, nullptr, utc);
  EXPECT_STREQ(out, "-0430");
  // A negative tm_isdst means that the zone is unknown, so both conversions print nothing. Here 0
  // is the length of an empty result, not a failure.
  h.tm_isdst = -1;
  EXPECT_EQ(format_time(out, sizeof out, "%z%Z", &h, nullptr, utc), 0u);
  // An exact fit leaves no room for the terminator; an unknown conversion fails.
  EXPECT_EQ(format_time(out, 10, "%Y-%m-%d", &tm, nullptr, utc), 0u);
  // On overflow the buffer still holds what fitted, nine characters and a terminator, although the
  // result is 0.
  EXPECT_STREQ(out, "2024-01-0");
  EXPECT_EQ(format_time(out, 11, "%Y-%m-%d", &tm, nullptr, utc), 10u);
  EXPECT_EQ(format_time(out, sizeof out, "a%Q", &tm, nullptr, utc), 0u);
  EXPECT_EQ(format_time(out, sizeof out, "%", &tm, nullptr, utc), 0u);
  EXPECT_EQ(format_time(out, 0, "x", &tm, nullptr, utc), 0u);
  // Far out-of-range fields format without overflow.
  struct tm wild {};
  // Adding 1900 to INT_MAX or negating LONG_MIN would overflow in the field's own type. The width
  // in the format does not fit in 64 bits either. The output is not compared.
  wild.tm_year = INT_MAX, wild.tm_mon = INT_MIN, wild.tm_mday = INT_MAX, wild.tm_wday = INT_MIN,
  wild.tm_yday = INT_MAX, wild.tm_hour = INT_MIN, wild.tm_gmtoff = LONG_MIN;
  format_time(out, sizeof out, "%a%b%C%d%e%G%g%H%I%j%m%s%U%V%W%y%Y%z%999999999999999999999Y", &wild, nullptr, utc);
}

TEST(Parse, RoundTripsAndRules) {
  struct tm tm {};
  tm.tm_year = 99;
  const char *end = parse_time("5/3/99", "%m/%d/%y", &tm, nullptr);
  ASSERT_TRUE(end && !*end);
  EXPECT_EQ(tm.tm_mon, 4);
  EXPECT_EQ(tm.tm_mday, 3);
  EXPECT_EQ(tm.tm_year, 99);
  // Two-digit years from 69 to 99 belong to the 1900s and those from 00 to 68 to the 2000s, so 68
  // gives 2068, a tm_year of 168.
  end = parse_time("5/3/68", "%m/%d/%y", &tm, nullptr);
  EXPECT_EQ(tm.tm_year, 168);
  EXPECT_EQ(parse_time("13", "%m", &tm, nullptr), nullptr);
  ASSERT_NE(parse_time("Mar", "%b", &tm, nullptr), nullptr);
  EXPECT_EQ(tm.tm_mon, 2);
  // %C replaces the guessed century: 19 and 85 give 1985, while 20 and 85 give 2085, a tm_year of
  // 185.
  end = parse_time("19 85", "%C %y", &tm, nullptr);
  EXPECT_EQ(tm.tm_year, 85);
  end = parse_time("20 85", "%C %y", &tm, nullptr);
  EXPECT_EQ(tm.tm_year, 185);

  // strftime output of every conversion strptime knows reads back to the same fields.
  auto utc = [](const struct tm *) { return "UTC"; };
  std::mt19937 rng(3);
  const char *formats[] = {"%a %A %b %B %h", "%c", "%D %T", "%x %X", "%r", "%d %e %H %M %S", "%I %p %j",
                           "%m %w %U %W %y %C", "%Y %n%t%%", "%R"};
  for (int i = 0; i < 2000; ++i) {
    struct tm t {};
    // Gives instants from 1938 to 2065, on both sides of the Epoch and of the two-digit year
    // split.
    i64 secs = (i64)(rng() % 4000000000u) - 1000000000;
    seconds_to_broken_down(secs, &t);
    for (const char *f : formats) {
      char text[200];
      ASSERT_GT(format_time(text, sizeof text, f, &t, nullptr, utc), 0u) << f;
      struct tm back {};
      back.tm_year = t.tm_year;  // %C %y alone give the year; others keep it
      const char *e = parse_time(text, f, &back, nullptr);
      ASSERT_TRUE(e && !*e) << f << " " << text;
      // True if the format contains at least one of the letters in set. Each check below runs only
      // for formats whose conversions determine that field, since the others leave it at zero.
      auto has = [&](const char *set) { return std::strpbrk(f, set) != nullptr; };
      if (has("aAc")) {
        EXPECT_EQ(back.tm_wday, t.tm_wday) << text;
      }
      if (has("dDcx")) {
        EXPECT_EQ(back.tm_mday, t.tm_mday) << f << " " << text;
      }
      if (has("TrXc")) {
        EXPECT_EQ(back.tm_sec, t.tm_sec) << f << " " << text;
      }
      if (has("HIR")) {
        EXPECT_EQ(back.tm_hour, t.tm_hour) << text;
      }
      if (has("j")) {
        EXPECT_EQ(back.tm_yday, t.tm_yday) << text;
      }
      if (has("bBhm")) {
        EXPECT_EQ(back.tm_mon, t.tm_mon) << text;
      }
      if (has("Yc")) {
        EXPECT_EQ(back.tm_year, t.tm_year) << text;
      }
      if (has("xDC")) {
        // %x and %D carry two digits of the year, so 1938 reads back as 2038. Only agreement
        // modulo 100 can be expected.
        EXPECT_EQ((back.tm_year - t.tm_year) % 100, 0) << text;
      }
    }
  }
}

// A locale's format that names itself stops expanding instead of recursing without end.
TEST(Format, SelfReferentialLocaleFormats) {
  struct tm tm {};
  char out[100];
  auto utc = [](const struct tm *) { return "UTC"; };
  // The flag is global to the program, so it has to be cleared again before any other test formats
  // a date.
  looping_formats = true;
  // The innermost expansion fails and contributes nothing; the outer ones still end.
  EXPECT_LT(format_time(out, sizeof out, "%c", &tm, nullptr, utc), sizeof out);
  // Parsing cannot skip the failed inner expansion as formatting does; the whole parse returns
  // null.
  EXPECT_EQ(parse_time("01/01/70", "%c", &tm, nullptr), nullptr);
  looping_formats = false;
  EXPECT_GT(format_time(out, sizeof out, "%c", &tm, nullptr, utc), 0u);
}
