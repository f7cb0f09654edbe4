// Unicode classification, case mapping and width over the generated tables. The same for every
// locale. Pure, so the host tests sweep every code point through it.
#pragma once

#include "locale/unicode_tables.h"
#include "support/types.h"

namespace kest {

// A two-level bit table: 512 block numbers (c >> 8), then 32-byte blocks counted from the start.
inline bool table_bit(const u8 *table, u32 c) {
  return (table[32 * table[c >> 8] + ((c & 0xFF) >> 3)] >> (c & 7)) & 1;
}

inline bool wide_is_alpha(u32 c) {
  if (c < 0x20000) return table_bit(letter_table, c);
  return c - 0x20000 < 0xFFFE;
}

inline bool wide_is_punct(u32 c) { return c < 0x20000 && table_bit(punctuation_table, c); }

inline bool wide_is_digit(u32 c) { return c - '0' < 10; }
inline bool wide_is_xdigit(u32 c) { return c - '0' < 10 || (c | 32) - 'a' < 6; }
inline bool wide_is_blank(u32 c) { return c == ' ' || c == '\t'; }

inline bool wide_is_space(u32 c) {
  switch (c) {
    case ' ': case '\t': case '\n': case '\r': case 0x0B: case 0x0C: case 0x85:
    case 0x2028: case 0x2029: case 0x205F: case 0x3000:
      return true;
  }
  return (c - 0x2000 < 11 && c != 0x2007);
}

inline bool wide_is_cntrl(u32 c) {
  return c < 32 || c - 127 < 33 || c - 0x2028 < 2 || c - 0xFFF9 < 3;
}

inline bool wide_is_print(u32 c) {
  if (c < 255) return ((c + 1) & 0x7F) > 32;
  if (c < 0x2028 || c - 0x202A < 0xD800 - 0x202A || c - 0xE000 < 0xFFF9 - 0xE000) return true;
  if (c - 0xFFFC > 0x10FFFF - 0xFFFC || (c & 0xFFFE) == 0xFFFE) return false;
  return true;
}

inline bool wide_is_graph(u32 c) { return !wide_is_space(c) && wide_is_print(c); }

// Case mapping; `upward` is 1 for towupper and 0 for towlower.
inline u32 wide_change_case(u32 c, u32 upward) {
  if (c >= 0x20000) return c;
  u32 b = c >> 8, x = (c & 0xFF) / 3, y = (c & 0xFF) % 3;
  static constexpr u32 scale[3] = {2048, 342, 57};
  u32 v = case_digit_table[case_digit_table[b] * 86 + x];
  u32 digit = ((v * scale[y]) >> 11) % 6;
  u32 rule = case_rules[case_rule_offsets[b] + digit];
  u32 type = rule & 0xFF;
  i32 data = i32(rule) >> 8;
  if (type < 2) return c + (u32(data) & -(type ^ upward));
  // An exceptional block: a lower-bound search for the low byte among the block's exceptions.
  u32 count = u32(data) & 0xFF, low = c & 0xFF;
  const u8(*e)[2] = case_exceptions + (data >> 8);
  while (count > 1) {
    u32 half = count / 2;
    if (e[half][0] <= low) {
      e += half;
      count -= half;
    } else {
      count = half;
    }
  }
  if (!count || e[0][0] != low) return c;
  rule = case_rules[e[0][1]];
  type = rule & 0xFF;
  if (type < 2) return c + (u32(i32(rule) >> 8) & -(type ^ upward));
  return upward ? c - 1 : c + 1;  // a title-case letter sits between its upper and lower forms
}

inline u32 wide_to_upper(u32 c) { return wide_change_case(c, 1); }
inline u32 wide_to_lower(u32 c) { return wide_change_case(c, 0); }
inline bool wide_is_upper(u32 c) { return wide_to_lower(c) != c; }
inline bool wide_is_lower(u32 c) { return wide_to_upper(c) != c; }
inline bool wide_is_alnum(u32 c) { return wide_is_digit(c) || wide_is_alpha(c); }

inline int wide_width(u32 c) {
  if (c < 255) return c == 0 ? 0 : ((c + 1) & 0x7F) <= 32 ? -1 : 1;
  if ((c & 0xFFFEFFFF) < 0xFFFE) {
    if (table_bit(zero_width_table, c)) return 0;
    return table_bit(double_width_table, c) ? 2 : 1;
  }
  if ((c & 0xFFFE) == 0xFFFE) return -1;
  if (c - 0x20000 < 0x20000) return 2;
  if (c - 0xE0001 >= 0x1EE) return 1;  // outside the tag and variation-selector ranges
  return c == 0xE0001 || c - 0xE0020 < 0x5F || c >= 0xE0100 ? 0 : 1;
}

}  // namespace kest
