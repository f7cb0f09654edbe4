// The time-zone record: POSIX TZ rule strings, TZif files (versions 1-3 with the trailing rule),
// the instants of transition rules and the lookup of an instant. Pure: the process-wide state and
// the file mapping are in time_zone.cpp.
#include "time/time_core.h"

namespace kest {

namespace {

// A bounded reading position: the TZ text, or a trailing rule inside a mapped file, which is not
// NUL-terminated. Past the end it reads NUL.
struct text_cursor {
  const char *p;
  const char *end;
  char peek() const { return p < end ? *p : 0; }
  void skip() {
    if (p < end) ++p;
  }
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Digit runs have no limit in the syntax; they saturate, so that no later sum can overflow (no
// real offset, day or week number comes near the cap).
constexpr i64 digit_run_cap = 100000;

i64 parse_digits(text_cursor &c) {
  i64 v = 0;
  while (is_digit(c.peek())) {
    v = v * 10 + (c.peek() - '0');
    if (v > digit_run_cap) v = digit_run_cap;
    c.skip();
  }
  return v;
}

// Stores at most six characters and a terminator into `out`; returns the number of characters
// consumed.
usize parse_zone_name(text_cursor &c, char out[7]) {
  const char *start = c.p;
  usize n = 0;
  if (c.peek() == '<') {
    c.skip();
    while (c.peek() && c.peek() != '>') {
      if (n < 6) out[n++] = c.peek();
      c.skip();
    }
    if (c.peek() == '>') c.skip();
  } else {
    while (is_letter(c.peek())) {
      if (n < 6) out[n++] = c.peek();
      c.skip();
    }
  }
  out[n] = 0;
  return (usize)(c.p - start);
}

// [+-]hh[:mm[:ss]], seconds west of UTC (positive).
i64 parse_offset(text_cursor &c) {
  i64 sign = 1;
  if (c.peek() == '-') {
    sign = -1;
    c.skip();
  } else if (c.peek() == '+') {
    c.skip();
  }
  i64 v = 3600 * parse_digits(c);
  if (c.peek() == ':') {
    c.skip();
    v += 60 * parse_digits(c);
    if (c.peek() == ':') {
      c.skip();
      v += parse_digits(c);
    }
  }
  return sign * v;
}

i32 clamp(i64 v, i32 lo, i32 hi) { return v < lo ? lo : v > hi ? hi : (i32)v; }

void parse_rule(text_cursor &c, zone_rule *r) {
  char kind = c.peek();
  if (kind == 'M') {
    c.skip();
    // The separators are not checked. Fields outside their ranges are brought into them, so that
    // the month tables are never indexed outside.
    r->kind = 'M';
    r->month_or_day = clamp(parse_digits(c), 1, 12);
    c.skip();
    r->week = clamp(parse_digits(c), 1, 5);
    c.skip();
    r->weekday = clamp(parse_digits(c), 0, 6);
  } else if (kind == 'J') {
    c.skip();
    r->kind = 'J';
    r->month_or_day = (i32)parse_digits(c);
  } else {
    r->kind = 0;
    r->month_or_day = (i32)parse_digits(c);
  }
  if (c.peek() == '/') {
    c.skip();
    r->time = (i32)parse_offset(c);
  } else {
    r->time = 7200;
  }
}

bool starts_offset(char ch) { return ch == '+' || ch == '-' || is_digit(ch); }

bool names_equal(const char *a, const char *b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

u32 read_be32(const u8 *p) { return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3]; }

i64 read_be64(const u8 *p) { return (i64)((u64)read_be32(p) << 32 | read_be32(p + 4)); }

// One TZif header's six counts, in header order.
struct tzif_counts {
  u64 ut_indicators, std_indicators, leaps, transitions, types, chars;
};

tzif_counts read_counts(const u8 *header) {
  return {read_be32(header + 20), read_be32(header + 24), read_be32(header + 28),
          read_be32(header + 32), read_be32(header + 36), read_be32(header + 40)};
}

constexpr usize tzif_header_size = 44;

bool is_tzif(const u8 *p) { return p[0] == 'T' && p[1] == 'Z' && p[2] == 'i' && p[3] == 'f'; }

// The type record `i` (6 bytes): offset, DST flag, abbreviation index.
struct type_record {
  i32 offset;
  u8 isdst;
  u8 abbreviation;
};

type_record type_at(const zone_data &z, u32 i) {
  const u8 *r = z.type_records + 6 * (usize)i;
  return {(i32)read_be32(r), r[4], r[5]};
}

i64 transition_at(const zone_data &z, u32 i) {
  const u8 *p = z.transition_times + (usize)i * z.time_width;
  return z.time_width == 4 ? (i64)(i32)read_be32(p) : read_be64(p);
}

// The type index answered for t, or -1 when the rule string answers. *alternate receives a type
// of the opposite DST kind nearest in time (or the same type when there is none).
i64 find_transition(const zone_data &z, i64 t, bool local, u32 *alternate) {
  u32 n = z.transition_count;
  if (n == 0) {
    *alternate = 0;
    return 0;
  }
  u32 a = 0, remaining = n;
  while (remaining > 1) {
    u32 m = a + remaining / 2;
    i64 x = transition_at(z, m);
    i64 off = local ? type_at(z, z.transition_types[m - 1]).offset : 0;
    if (t - off < x) {
      remaining /= 2;
    } else {
      a = m;
      remaining -= remaining / 2;
    }
  }
  if (a == 0) {
    // Before the first transition the zone is in its first standard type.
    u32 j = 0;
    for (u32 i = 0; i < z.type_count; ++i)
      if (!type_at(z, i).isdst) {
        j = i;
        break;
      }
    i64 off = local ? type_at(z, j).offset : 0;
    if (t - off < transition_at(z, 0)) {
      *alternate = z.transition_types[0];
      return j;
    }
  }
  if (a == n - 1) {
    // At or after the last transition: the rule string, or without one the last type stays.
    if (z.has_rule) return -1;
  }
  u32 type = z.transition_types[a];
  u8 dst = type_at(z, type).isdst;
  if (a > 0 && type_at(z, z.transition_types[a - 1]).isdst != dst)
    *alternate = z.transition_types[a - 1];
  else if (a + 1 < n && type_at(z, z.transition_types[a + 1]).isdst != dst)
    *alternate = z.transition_types[a + 1];
  else
    *alternate = type;
  return type;
}

// Names and offsets from the type records, for a file without a trailing rule.
void names_from_types(zone_data *z) {
  z->tzname[0] = z->tzname[1] = nullptr;
  for (u32 i = 0; i < z->type_count; ++i) {
    type_record r = type_at(*z, i);
    const char *name = z->abbreviation_chars + r.abbreviation;
    if (!r.isdst && !z->tzname[0]) {
      z->tzname[0] = name;
      z->timezone = -(long)r.offset;
    } else if (r.isdst && !z->tzname[1]) {
      z->tzname[1] = name;
      z->dst_offset = -r.offset;
      z->daylight = 1;
    }
  }
  if (!z->tzname[0]) {
    if (z->tzname[1]) {
      z->tzname[0] = z->tzname[1];
      z->timezone = z->dst_offset;
    } else {
      z->tzname[0] = utc_zone_name;
      z->timezone = 0;
    }
  }
  if (!z->tzname[1]) {
    z->tzname[1] = z->tzname[0];
    z->dst_offset = (i32)z->timezone;
  }
}

}  // namespace

void set_utc_zone(zone_data *z) {
  *z = zone_data{};
  parse_rule_string(z, "UTC", 3);
}

bool is_rule_string(const char *s, usize length) {
  text_cursor c{s, s + length};
  if (c.peek() == ':') return false;
  char name[7];
  usize used = parse_zone_name(c, name);
  return (used > 0 && starts_offset(c.peek())) || names_equal(name, "UTC") || names_equal(name, "GMT");
}

void parse_rule_string(zone_data *z, const char *s, usize length) {
  text_cursor c{s, s + length};
  z->dst_start_rule = zone_rule{};
  z->dst_end_rule = zone_rule{};
  z->rule_cache_start = 1;
  z->rule_cache_end = 0;
  parse_zone_name(c, z->std_name_buffer);
  z->tzname[0] = z->std_name_buffer;
  z->timezone = (long)parse_offset(c);
  parse_zone_name(c, z->dst_name_buffer);
  z->tzname[1] = z->dst_name_buffer;
  if (z->dst_name_buffer[0]) {
    z->daylight = 1;
    z->dst_offset = starts_offset(c.peek()) ? (i32)parse_offset(c) : (i32)(z->timezone - 3600);
  } else {
    // Without daylight time both names are the standard one.
    z->daylight = 0;
    z->dst_offset = (i32)z->timezone;
    z->tzname[1] = z->tzname[0];
  }
  if (c.peek() == ',') {
    c.skip();
    parse_rule(c, &z->dst_start_rule);
    if (c.peek() == ',') {
      c.skip();
      parse_rule(c, &z->dst_end_rule);
    }
  }
}

bool load_zone_file(zone_data *z, const u8 *file, usize size) {
  if (size < tzif_header_size || !is_tzif(file)) return false;
  tzif_counts k = read_counts(file);
  usize block = tzif_header_size;
  u8 width = 4;
  bool v2 = file[4] != 0 && file[4] != '1';
  if (v2) {
    // Skip the version-1 block to the second header and its 64-bit block.
    u64 v1_size = k.ut_indicators + k.std_indicators + 8 * k.leaps + 5 * k.transitions + 6 * k.types + k.chars;
    if (v1_size > size - tzif_header_size || size - tzif_header_size - v1_size < tzif_header_size) return false;
    block = tzif_header_size + (usize)v1_size + tzif_header_size;
    if (!is_tzif(file + block - tzif_header_size)) return false;
    k = read_counts(file + block - tzif_header_size);
    width = 8;
  }
  // The counts are 32-bit, so these sums cannot overflow 64 bits.
  u64 data_size = k.ut_indicators + k.std_indicators + (width + 4) * k.leaps + (width + 1) * k.transitions +
                  6 * k.types + k.chars;
  if (data_size > size - block) return false;
  // Every type is reachable and every abbreviation is a terminated string inside the file.
  if (k.types == 0 || k.chars == 0) return false;
  const u8 *times = file + block;
  const u8 *types = times + width * k.transitions;
  const u8 *records = types + k.transitions;
  const char *chars = reinterpret_cast<const char *>(records + 6 * k.types);
  if (chars[k.chars - 1] != 0) return false;
  for (u64 i = 0; i < k.transitions; ++i)
    if (types[i] >= k.types) return false;
  // An offset of -2^31 is invalid (it has no negation).
  for (u64 i = 0; i < k.types; ++i)
    if (records[6 * i + 5] >= k.chars || read_be32(records + 6 * i) == 0x80000000u) return false;

  // Valid: from here on *z is rebuilt (its name pointers must point into *z itself).
  *z = zone_data{};
  z->file = file;
  z->file_size = size;
  z->transition_times = times;
  z->transition_types = types;
  z->type_records = records;
  z->abbreviation_chars = chars;
  z->abbreviation_end = chars + k.chars;
  z->transition_count = (u32)k.transitions;
  z->type_count = (u32)k.types;
  z->time_width = width;

  // A version-2 file ends with "\n<rule>\n" after its data block.
  const char *footer = reinterpret_cast<const char *>(file + block + data_size);
  const char *end = reinterpret_cast<const char *>(file + size);
  if (v2 && end - footer >= 2 && *footer == '\n' && end[-1] == '\n') {
    const char *rule = end - 1;
    while (rule > footer + 1 && rule[-1] != '\n') --rule;
    if (rule[-1] == '\n' && rule < end - 1) {
      z->has_rule = 1;
      parse_rule_string(z, rule, (usize)(end - 1 - rule));
    }
  }
  if (!z->has_rule) names_from_types(z);
  return true;
}

i64 rule_instant(const zone_rule &rule, i64 year) {
  int leap;
  i64 t = year_start_seconds(year, &leap);
  i64 days;
  if (rule.kind == 'J') {
    i64 n = rule.month_or_day;
    days = n < 60 || !leap ? n - 1 : n;
  } else if (rule.kind == 'M') {
    int m = rule.month_or_day;
    t += month_offset_seconds(m - 1, leap);
    i64 weekday = ((t + 345600) % 604800 + 604800) % 604800 / 86400;
    days = rule.weekday - weekday;
    if (days < 0) days += 7;
    if (rule.week == 5) {
      int length = m == 2 ? 28 + leap : (0xad5 >> (m - 1) & 1) ? 31 : 30;
      days += days + 28 >= length ? 21 : 28;
    } else {
      days += 7 * (rule.week - 1);
    }
  } else {
    days = rule.month_or_day;
  }
  return t + 86400 * days + rule.time;
}

void zone_lookup(const zone_data &z, i64 t, bool local, zone_answer *out) {
  if (z.file) {
    u32 alternate;
    i64 type = find_transition(z, t, local, &alternate);
    if (type >= 0) {
      type_record r = type_at(z, (u32)type);
      out->isdst = r.isdst != 0;
      out->offset = r.offset;
      out->opposite_offset = type_at(z, alternate).offset;
      out->abbreviation = z.abbreviation_chars + r.abbreviation;
      return;
    }
  }
  bool dst = false;
  if (z.daylight) {
    i64 y = t / 31556952 + 70;
    i64 t0, t1;
    if (y == z.rule_cache_year && z.rule_cache_start <= t && t <= z.rule_cache_end) {
      // The year search below would stop at once at the estimate.
      t0 = z.rule_cache_t0;
      t1 = z.rule_cache_t1;
    } else {
      while (year_start_seconds(y, nullptr) > t) --y;
      while (year_start_seconds(y + 1, nullptr) < t) ++y;
      t0 = rule_instant(z.dst_start_rule, y);
      t1 = rule_instant(z.dst_end_rule, y);
      z.rule_cache_year = y;
      z.rule_cache_start = year_start_seconds(y, nullptr);
      z.rule_cache_end = year_start_seconds(y + 1, nullptr);
      z.rule_cache_t0 = t0;
      z.rule_cache_t1 = t1;
    }
    if (!local) {
      t0 += z.timezone;
      t1 += z.dst_offset;
    }
    dst = t0 < t1 ? t >= t0 && t < t1 : !(t >= t1 && t < t0);
  }
  if (dst) {
    out->isdst = 1;
    out->offset = -(long)z.dst_offset;
    out->opposite_offset = -z.timezone;
    out->abbreviation = z.tzname[1];
  } else {
    out->isdst = 0;
    out->offset = -z.timezone;
    out->opposite_offset = -(long)z.dst_offset;
    out->abbreviation = z.tzname[0];
  }
}

}  // namespace kest
