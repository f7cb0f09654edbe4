// The conversion engine behind iconv: charset lookup, one decoder per source type, one encoder
// per target type. Pure code over the caller's buffers; no system call.
#include <errno.h>

#include "locale/charset.h"
#include "locale/charset_tables.h"
#include "locale/multibyte.h"

namespace kest {

namespace {

constexpr u32 no_character = 0xFFFFFFFFu;  // an escape or byte-order mark: input, no character
constexpr u32 big5_sequence_base = 0xDC00;  // 0xDC00 + 4k: one of the four two-character sequences

// Indexed by (c - 0xDC00) / 4. The markers lie in the low surrogate range, so they cannot be
// mistaken for a real character; convert_charset replaces each with its base letter and combining
// mark.
constexpr u32 big5_sequences[4][2] = {{0xCA, 0x304}, {0xCA, 0x30C}, {0xEA, 0x304}, {0xEA, 0x30C}};

inline u32 load_be16(const u8 *s) { return u32(s[0]) << 8 | s[1]; }
inline u32 load_le16(const u8 *s) { return u32(s[1]) << 8 | s[0]; }
inline u32 load_be32(const u8 *s) { return u32(s[0]) << 24 | u32(s[1]) << 16 | u32(s[2]) << 8 | s[3]; }
inline u32 load_le32(const u8 *s) { return u32(s[3]) << 24 | u32(s[2]) << 16 | u32(s[1]) << 8 | s[0]; }

// Entry k of a single-byte set's packed table: 10 bits at bit 2(k mod 4) of the little-endian
// pair of bytes at 5k/4. Returns the code point, 0 for unmapped.
inline u32 single_byte_value(const u8 *packed, u32 k) {
  // Four entries fill five bytes. Entry 5 starts at bit 50, which is byte 25 / 4 = 6 and bit 2 of
  // it. The largest shift is 6, so the 10 bits fit in the two bytes loaded.
  const u8 *p = packed + 5 * k / 4;
  u32 v = ((u32(p[0]) | u32(p[1]) << 8) >> (2 * (k & 3))) & 0x3FF;
  // Values under 256 are the code point itself; larger ones index the shared list of other
  // characters, starting from 256.
  return v < 256 ? v : legacy_char_list[v - 256];
}

// The type byte of a single-byte set is also a quarter of the number of leading bytes that map to
// themselves. With type 32 bytes 0 to 127 are identical, and the packed table right after the type
// byte starts with byte 128.
inline u32 single_byte_decode(u32 position, u32 b) {
  u32 identity = 4 * u32(charset_table[position]);
  if (b < identity) return b;
  return single_byte_value(charset_table + position + 1, b - identity);
}

// The byte of a single-byte set for c, or -1.
int single_byte_encode(u32 position, u32 c) {
  u32 identity = 4 * u32(charset_table[position]);
  if (c < identity) return int(c);
  const u8 *packed = charset_table + position + 1;
  // Many characters keep their Latin-1 position, so c's own byte is tried before the scan. It also
  // wins when several bytes map to c; otherwise the lowest such byte is returned.
  if (c < 256 && single_byte_value(packed, c - identity) == c) return int(c);
  for (u32 b = identity; b < 256; ++b)
    if (single_byte_value(packed, b - identity) == c) return int(b);
  return -1;
}

// The JIS X 0208 position (row << 8 | cell, both from 0) of c, or -1.
int jis_position(u32 c) {
  usize low = 0, high = sizeof(unicode_to_jis_index) / sizeof(u16);
  while (low < high) {
    usize mid = (low + high) / 2;
    u32 p = unicode_to_jis_index[mid];
    u32 v = jis_to_unicode_table[(p >> 8) * 94 + (p & 0xFF)];
    if (v == c) return int(p);
    if (v < c) low = mid + 1;
    else high = mid;
  }
  return -1;
}

inline u32 jis_value(u32 row, u32 cell) {
  // Callers subtract the first valid byte without checking it. A byte that was too low wraps to a
  // huge unsigned number and is refused here along with those that are too high.
  if (row > 83 || cell > 93) return 0;
  return jis_to_unicode_table[row * 94 + cell];
}

// The n-th Hangul syllable from U+AC00 that KS X 1001 does not hold (n < 8822).
u32 extended_hangul(u32 n) {
  constexpr usize words = sizeof(hangul_ksc_bits) / sizeof(u64);
  usize low = 0, high = words;  // last word whose count before it is <= n
  while (high - low > 1) {
    usize mid = (low + high) / 2;
    if (hangul_extended_before[mid] <= n) low = mid;
    else high = mid;
  }
  u32 left = n - hangul_extended_before[low];
  u64 others = ~hangul_ksc_bits[low];
  for (u32 i = 0; i < 64; ++i) {
    if (others >> i & 1) {
      if (left == 0) return 0xAC00 + u32(low) * 64 + i;
      --left;
    }
  }
  return 0;
}

// The code point of the GB18030 four-byte sequence with index n (from 0), or 0 when none.
u32 gb18030_four_byte(u32 n) {
  // Below this count the sequences cover BMP characters in runs of consecutive code points. The
  // search finds the last run starting at or before n, and the distance into that run is added to
  // its first code point.
  if (n < gb18030_bmp_count) {
    usize low = 0, high = sizeof(gb18030_run_index) / sizeof(u16);
    while (high - low > 1) {
      usize mid = (low + high) / 2;
      if (gb18030_run_index[mid] <= n) low = mid;
      else high = mid;
    }
    return gb18030_run_start[low] + (n - gb18030_run_index[low]);
  }
  constexpr u32 plane1_start = 12600 * (0x90 - 0x81);  // 90 30 81 30 is U+10000
  // plane1_start is 12600 * 15 = 189000, and 0x100000 code points follow it, ending at U+10FFFF.
  // Indexes between the BMP runs and this start, or beyond the end, have no character.
  if (n >= plane1_start && n - plane1_start < 0x100000) return 0x10000 + (n - plane1_start);
  return 0;
}

// Result of one decoding step. On success length is positive even when c is no_character, because
// an escape or byte-order mark still uses up input.
struct decoded {
  isize length;  // bytes consumed, or -EILSEQ / -EINVAL
  u32 c;
};

inline decoded invalid() { return {-EILSEQ, 0}; }
inline decoded incomplete() { return {-EINVAL, 0}; }

decoded decode_utf16(const u8 *s, usize n, bool little, bool ucs2) {
  if (n < 2) return incomplete();
  u32 u = little ? load_le16(s) : load_be16(s);
  // The unsigned subtraction makes this one test cover both sides of the surrogate range: units
  // below 0xD800 wrap to large values.
  if (u - 0xD800 >= 0x800) return {2, u};
  // A low surrogate cannot come first, and UCS-2 has no pairs at all. Testing this before asking
  // for four bytes reports a bad unit at once instead of as incomplete input.
  if (u >= 0xDC00 || ucs2) return invalid();
  if (n < 4) return incomplete();
  u32 v = little ? load_le16(s + 2) : load_be16(s + 2);
  if (v - 0xDC00 >= 0x400) return invalid();
  // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
  return {4, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00)};
}

decoded decode_utf32(const u8 *s, usize n, bool little) {
  if (n < 4) return incomplete();
  u32 c = little ? load_le32(s) : load_be32(s);
  if (c - 0xD800 < 0x800 || c >= 0x110000) return invalid();
  return {4, c};
}

// The state is the character set chosen by the last escape: 0 ASCII, 1 JIS Roman, 2 and 3 the
// two-byte JIS set, 4 half-width katakana. An escape is returned as a step of its own with three
// bytes and no character, so the next call decodes under the new state.
decoded decode_iso2022jp(const u8 *s, usize n, u32 *state) {
  u32 b = s[0];
  if (b >= 0x80) return invalid();
  if (b == 0x1B) {
    if (n < 3) return incomplete();
    u32 next;
    if (s[1] == '(' && s[2] == 'B') next = 0;
    else if (s[1] == '(' && s[2] == 'J') next = 1;
    else if (s[1] == '(' && s[2] == 'I') next = 4;
    else if (s[1] == '$' && s[2] == '@') next = 2;
    else if (s[1] == '$' && s[2] == 'B') next = 3;
    else return invalid();
    *state = next;
    return {3, no_character};
  }
  switch (*state) {
    case 1:
      // JIS Roman differs from ASCII in two places: the backslash is the yen sign and the tilde is
      // the overline.
      if (b == '\\') return {1, 0xA5};
      if (b == '~') return {1, 0x203E};
      return {1, b};
    case 2:
    case 3: {
      if (n < 2) return incomplete();
      // States 2 and 3 share one table. Control bytes and spaces are below 0x21, wrap in the
      // subtraction and come out as invalid.
      u32 c = jis_value(b - 0x21, u32(s[1]) - 0x21);
      return c ? decoded{2, c} : invalid();
    }
    case 4:
      // Katakana occupy 0x21 to 0x5F, giving U+FF61 to U+FF9F. The bytes from 0x60 to 0x7E are
      // unassigned, while controls, the space and 0x7F keep their ASCII meaning.
      if (b - 0x60 <= 0x7E - 0x60) return invalid();
      if (b - 0x21 <= 0x5F - 0x21) return {1, 0xFF61 + (b - 0x21)};
      return {1, b};
    default:
      return {1, b};
  }
}

decoded decode_gb(const u8 *s, usize n, u8 type) {
  u32 lead = s[0];
  if (lead < 0x80) return {1, lead};
  u32 low_lead = type == charset_gb2312 ? 0xA1 : 0x81;
  if (lead < low_lead || lead == 0xFF) return invalid();
  if (n < 2) return incomplete();
  u32 trail = s[1];
  // A digit as second byte marks the four-byte form, since two-byte trails start at 0x40. Each
  // further byte is checked as soon as it is present, so a wrong third byte is invalid even if the
  // fourth has not arrived.
  if (type == charset_gb18030 && trail - 0x30 <= 9) {
    if (n < 3) return incomplete();
    if (u32(s[2]) - 0x81 > 0xFE - 0x81) return invalid();
    if (n < 4) return incomplete();
    if (u32(s[3]) - 0x30 > 9) return invalid();
    // The four bytes are digits of a mixed-radix number with 126, 10, 126 and 10 values, hence the
    // weights 12600, 1260, 10 and 1. 90 30 81 30 gives 15 * 12600 = 189000.
    u32 index = 12600 * (lead - 0x81) + 1260 * (trail - 0x30) + 10 * (u32(s[2]) - 0x81) + (u32(s[3]) - 0x30);
    u32 c = gb18030_four_byte(index);
    return c ? decoded{4, c} : invalid();
  }
  if (trail - 0x40 > 0xFE - 0x40 || trail == 0x7F) return invalid();
  if (type == charset_gb2312 && trail < 0xA1) return invalid();
  // 0x7F is no trail byte, so those above it move down by one: 0x7E is cell 62, 0x80 is cell 63
  // and 0xFE is cell 189, the last of the 190 in a row.
  u32 cell = trail - 0x40 - (trail > 0x7F);
  return {2, gb_table[(lead - 0x81) * 190 + cell]};
}

decoded decode_big5(const u8 *s, usize n) {
  u32 lead = s[0];
  if (lead < 0x80) return {1, lead};
  if (n < 2) return incomplete();
  u32 trail = s[1];
  u32 cell;
  // The two trail ranges join into one row of 157 cells: 0x40 to 0x7E are 0 to 62, and 0xA1 to
  // 0xFE are 63 to 156.
  if (trail - 0x40 <= 0x7E - 0x40) cell = trail - 0x40;
  else if (trail - 0xA1 <= 0xFE - 0xA1) cell = trail - 0x62;
  else return invalid();
  u32 c;
  if (lead - 0xA1 <= 0xF9 - 0xA1) {
    c = big5_table[(lead - 0xA1) * 157 + cell];
    if (lead == 0xC8 && (cell == 58 || cell == 60 || cell == 66)) c += 0x20000;
  } else if (lead - 0x87 <= 0xA0 - 0x87 || lead - 0xFA <= 0xFE - 0xFA) {
    // The extension rows lie on both sides of the main ones and are stored together: leads 0x87 to
    // 0xA0 are rows 0 to 25, and 0xFA to 0xFE are rows 26 to 30. A bit per cell tells which
    // entries need 0x20000 added.
    u32 k = (lead - (lead >= 0xFA ? 0xE0 : 0x87)) * 157 + cell;
    c = hkscs_table[k];
    if (hkscs_plane2_bits[k >> 3] >> (k & 7) & 1) c += 0x20000;
  } else {
    return invalid();
  }
  return c ? decoded{2, c} : invalid();
}

decoded decode_euckr(const u8 *s, usize n) {
  u32 lead = s[0];
  if (lead < 0x80) return {1, lead};
  // A lone lead byte is incomplete only if some second byte could follow it; otherwise more input
  // would not help and it is invalid now.
  if (n < 2) return lead - 0x81 <= 0xFD - 0x81 ? incomplete() : invalid();
  u32 trail = s[1];
  if (lead - 0xA1 <= 0xFD - 0xA1 && trail - 0xA1 <= 0xFE - 0xA1) {
    u32 c = ksc_table[(lead - 0xA1) * 94 + (trail - 0xA1)];
    return c ? decoded{2, c} : invalid();
  }
  if (lead - 0x81 > 0xDD - 0x81 || (lead >= 0xC6 && trail > 0x52)) return invalid();
  u32 t;
  if (trail - 0x41 <= 0x5A - 0x41) t = trail - 0x41;
  else if (trail - 0x61 <= 0x7A - 0x61) t = trail - 0x61 + 26;
  else if (trail - 0x81 <= 0xFE - 0x81) t = trail - 0x81 + 52;
  else return invalid();
  // Leads up to 0xA0 have 178 trails (26 + 26 + 126). Later leads have 84, as their trails from
  // 0xA1 on belong to the KS X 1001 block handled above. The constant 3008 joins both parts: lead
  // 0xA1 starts at 32 * 84 + 3008 = 5696, which is 32 * 178.
  u32 index = lead <= 0xA0 ? (lead - 0x81) * 178 + t : (lead - 0x81) * 84 + t + 3008;
  if (lead > 0xA0 && t >= 84) return invalid();
  // C6 52 gives 69 * 84 + 17 + 3008 = 8821, the last syllable; later leads go past it. The bound
  // also meets the precondition of extended_hangul.
  if (index >= 8822) return invalid();
  return {2, extended_hangul(index)};
}

// Decodes one character of the set at position from s, where n must be at least 1. The state may
// change even when the result is an error, so convert_charset passes a copy and keeps it only once
// the whole step has succeeded.
decoded decode_char(u32 position, u8 type, u32 *state, const u8 *s, usize n) {
  if (type <= 0x80) {
    // Zero from the table means unmapped, so the zero byte has to be handled apart: it is the null
    // character, not an error.
    u32 c = s[0] ? single_byte_decode(position, s[0]) : 0;
    if (s[0] && !c) return invalid();
    return {1, c};
  }
  if (type == charset_utf16 || type == charset_ucs2 || type == charset_utf32) {
    // State 0 means that the byte order is still open. The first unit settles it, and from then on
    // the state holds the type byte of the concrete set, so a later U+FEFF is decoded as an
    // ordinary character.
    if (*state == 0) {
      bool wide = type == charset_utf32;
      if (n < (wide ? 4u : 2u)) return incomplete();
      if (wide) {
        // Read as little-endian, FF FE 00 00 is 0xFEFF and 00 00 FE FF is 0xFFFE0000. Without
        // either mark the order is big-endian and the same four bytes are decoded as the first
        // character below.
        u32 v = load_le32(s);
        *state = v == 0xFEFF ? charset_utf32le : charset_utf32be;
        if (v == 0xFEFF || v == 0xFFFE0000u) return {4, no_character};
      } else {
        u32 v = load_be16(s);
        bool little = v == 0xFFFE;
        *state = type == charset_utf16 ? (little ? charset_utf16le : charset_utf16be)
                                       : (little ? charset_ucs2le : charset_ucs2be);
        if (v == 0xFFFE || v == 0xFEFF) return {2, no_character};
      }
    }
    type = u8(*state);
  }
  switch (type) {
    case charset_utf8: {
      if (s[0] < 0x80) return {1, s[0]};
      // The partial state is local and starts at 0, so a sequence cut off by the end of the input
      // consumes nothing and is decoded again from its first byte when more input is there.
      u32 st = 0, c = 0;
      usize r = decode_one(s, n, &st, &c, true);
      if (r == conversion_error) return invalid();
      if (r == conversion_incomplete) return incomplete();
      return {isize(r), c};
    }
    case charset_ascii:
      return s[0] < 0x80 ? decoded{1, s[0]} : invalid();
    case charset_wchar:
    case charset_utf32le:
      return decode_utf32(s, n, true);
    case charset_utf32be:
      return decode_utf32(s, n, false);
    case charset_utf16be:
    case charset_utf16le:
    case charset_ucs2be:
    case charset_ucs2le:
      return decode_utf16(s, n, type == charset_utf16le || type == charset_ucs2le,
                          type == charset_ucs2be || type == charset_ucs2le);
    case charset_shiftjis: {
      u32 lead = s[0];
      if (lead < 0x80) return {1, lead};
      if (lead - 0xA1 <= 0xDF - 0xA1) return {1, 0xFF61 + (lead - 0xA1)};
      u32 r;
      // Each lead byte covers two JIS rows, the trail choosing between them. Leads 0x81 to 0x9F
      // give r = 0 to 30, and 0xE0 to 0xEF continue with 31 to 46. For 88 9F, r is 7 and the trail
      // picks row 15, cell 0.
      if (lead - 0x81 <= 0x9F - 0x81) r = lead - 0x81;
      else if (lead - 0xE0 <= 0xEF - 0xE0) r = lead - 0xC1;
      else return invalid();
      if (n < 2) return incomplete();
      u32 trail = s[1], row, cell;
      if (trail - 0x40 <= 0x9E - 0x40 && trail != 0x7F) {
        row = 2 * r;
        cell = trail - 0x40 - (trail > 0x7F);
      } else if (trail - 0x9F <= 0xFC - 0x9F) {
        row = 2 * r + 1;
        cell = trail - 0x9F;
      } else {
        return invalid();
      }
      u32 c = jis_value(row, cell);
      return c ? decoded{2, c} : invalid();
    }
    case charset_eucjp: {
      u32 lead = s[0];
      if (lead < 0x80) return {1, lead};
      // Only 0x8E, which introduces half-width katakana, and the leads of the 84 JIS rows can
      // begin a pair; any other lone byte is refused without waiting for more.
      if (n < 2) return lead == 0x8E || lead - 0xA1 <= 83 ? incomplete() : invalid();
      u32 second = s[1];
      if (lead == 0x8E) return second - 0xA1 <= 0xDF - 0xA1 ? decoded{2, 0xFF61 + (second - 0xA1)} : invalid();
      u32 c = jis_value(lead - 0xA1, second - 0xA1);
      return c ? decoded{2, c} : invalid();
    }
    case charset_iso2022jp:
      return decode_iso2022jp(s, n, state);
    case charset_gb18030:
    case charset_gbk:
    case charset_gb2312:
      return decode_gb(s, n, type);
    case charset_big5:
      return decode_big5(s, n);
    case charset_euckr:
      return decode_euckr(s, n);
    default:
      return invalid();
  }
}

// Writes c in the target set into out (room for `room` bytes, which is at least 8 or the caller's
// whole buffer). Returns the length or -E2BIG; *lossy is set for a substitution or an ambiguous
// mapping.
isize encode_char(u32 position, u8 type, u32 c, u8 *out, usize room, bool *lossy) {
  if (type <= 0x80) {
    int b = single_byte_encode(position, c);
    if (b < 0) {
      b = single_byte_encode(position, '*');
      *lossy = true;
    }
    if (room < 1) return -E2BIG;
    out[0] = u8(b);
    return 1;
  }
  switch (type) {
    case charset_utf8: {
      if (c < 0x80 && room) {
        out[0] = u8(c);
        return 1;
      }
      // The character goes through a scratch buffer so that out stays untouched when it is longer
      // than the room left.
      char scratch[4];
      int len = encode_one(scratch, c, true);
      if (len < 0) return -EILSEQ;
      if (room < usize(len)) return -E2BIG;
      for (int i = 0; i < len; ++i) out[i] = u8(scratch[i]);
      return len;
    }
    case charset_wchar:
    case charset_utf32le:
    case charset_utf32be:
    case charset_utf32:
      if (room < 4) return -E2BIG;
      // UTF-32 without a stated order is written big-endian and without a byte-order mark; the
      // UTF-16 and UCS-2 targets below follow the same rule.
      if (type == charset_wchar || type == charset_utf32le) {
        out[0] = u8(c), out[1] = u8(c >> 8), out[2] = u8(c >> 16), out[3] = u8(c >> 24);
      } else {
        out[0] = u8(c >> 24), out[1] = u8(c >> 16), out[2] = u8(c >> 8), out[3] = u8(c);
      }
      return 4;
    case charset_utf16le:
    case charset_utf16be:
    case charset_utf16:
    case charset_ucs2le:
    case charset_ucs2be:
    case charset_ucs2: {
      bool little = type == charset_utf16le || type == charset_ucs2le;
      u32 units[2] = {c, 0};
      usize count = 1;
      if (c >= 0x10000) {
        if (type == charset_utf16le || type == charset_utf16be || type == charset_utf16) {
          units[0] = 0xD800 + ((c - 0x10000) >> 10);
          // 0x10000 is a multiple of 0x400, so the low ten bits can be taken from c directly:
          // U+1F600 gives D83D DE00.
          units[1] = 0xDC00 + (c & 0x3FF);
          count = 2;
        } else {
          units[0] = 0xFFFD;
        }
      }
      if (room < 2 * count) return -E2BIG;
      for (usize i = 0; i < count; ++i) {
        out[2 * i + !little] = u8(units[i]);
        out[2 * i + little] = u8(units[i] >> 8);
      }
      return isize(2 * count);
    }
    case charset_ascii:
      if (room < 1) return -E2BIG;
      if (c >= 0x80) {
        c = '*';
        *lossy = true;
      }
      out[0] = u8(c);
      return 1;
    case charset_shiftjis:
    case charset_eucjp:
    case charset_iso2022jp: {
      // Eight bytes hold the longest form, an ISO-2022-JP character between two escapes. Building
      // it here first means that a full output buffer receives all of it or nothing.
      u8 buf[8];
      usize len = 0;
      if (c < 0x80) {
        buf[len++] = u8(c);
      } else if (c - 0xFF61 <= 0xFF9F - 0xFF61) {
        if (type == charset_shiftjis) {
          buf[len++] = u8(0xA1 + (c - 0xFF61));
        } else if (type == charset_eucjp) {
          buf[len++] = 0x8E;
          buf[len++] = u8(0xA1 + (c - 0xFF61));
        } else {
          // Each non-ASCII character switches the set and returns to ASCII in its own group, so
          // the encoder needs no output state and the text can end after any character. U+FF61
          // becomes 0x21.
          const u8 group[7] = {0x1B, '(', 'I', u8(c - 0xFF40), 0x1B, '(', 'B'};
          for (u8 g : group) buf[len++] = g;
        }
      } else if ((c == 0xA5 || c == 0x203E) && type != charset_eucjp) {
        u8 b = c == 0xA5 ? '\\' : '~';
        if (type == charset_shiftjis) {
          buf[len++] = b;
          *lossy = true;
        } else {
          const u8 group[7] = {0x1B, '(', 'J', b, 0x1B, '(', 'B'};
          for (u8 g : group) buf[len++] = g;
        }
      } else {
        int p = jis_position(c);
        if (p < 0) {
          buf[len++] = '*';
          *lossy = true;
        } else {
          // Adds 0x21 to row and cell together; a cell is at most 93, so nothing carries into the
          // row.
          u32 jis = u32(p) + 0x2121;
          u32 hi = jis >> 8, lo = jis & 0xFF;
          if (type == charset_eucjp) {
            buf[len++] = u8(hi | 0x80);
            buf[len++] = u8(lo | 0x80);
          } else if (type == charset_shiftjis) {
            // Two JIS rows share a lead. For 0x3021 the lead is 0x31 / 2 + 0x70 = 0x88 and, the
            // row byte being even, the trail is 0x21 + 126 = 0x9F. After row byte 0x5E the lead
            // jumps from 0x9F to 0xE0. For odd rows lo / 96 adds one from 0x60 on, which steps
            // over 0x7F.
            buf[len++] = u8((hi + 1) / 2 + (jis <= 0x5EFF ? 0x70 : 0xB0));
            buf[len++] = u8(hi & 1 ? lo + 31 + lo / 96 : lo + 126);
          } else {
            const u8 group[8] = {0x1B, '$', 'B', u8(hi), u8(lo), 0x1B, '(', 'B'};
            for (u8 g : group) buf[len++] = g;
          }
        }
      }
      if (room < len) return -E2BIG;
      for (usize i = 0; i < len; ++i) out[i] = buf[i];
      return isize(len);
    }
    default:
      return -EILSEQ;
  }
}


// Sets whose bytes below 0x80 are ASCII characters of one byte, in both directions where the set
// can be a target (ISO-2022-JP only as a target: its input shift state changes that meaning).
inline bool ascii_compatible(u8 type, bool as_target) {
  // Type 32 means 4 * 32 = 128 identical leading bytes, exactly the ASCII range.
  if (type <= 0x80) return type >= 32;
  switch (type) {
    case charset_utf8:
    case charset_ascii:
    case charset_shiftjis:
    case charset_eucjp:
    case charset_gb18030:
    case charset_gbk:
    case charset_gb2312:
    case charset_big5:
    case charset_euckr:
      return true;
    case charset_iso2022jp:
      return as_target;
    default:
      return false;
  }
}

// Which shortcut a pair of sets has: the common conversions without the per-character dispatch.
enum fast_path : u8 { fast_none, fast_ascii_run, fast_utf8_unicode };

fast_path choose_fast_path(u8 from_type, u8 to_type) {
  // Tested first because UTF-8 to a single-byte set would also qualify for the ASCII run. Type 64
  // makes all 256 bytes equal their code points, so it needs no table.
  if (from_type == charset_utf8 && (to_type == charset_utf16le || to_type == charset_utf16be ||
                                    to_type == charset_utf32le || to_type == charset_wchar ||
                                    to_type == charset_utf32be || to_type == 64))
    return fast_utf8_unicode;
  if (ascii_compatible(from_type, false) && ascii_compatible(to_type, true)) return fast_ascii_run;
  return fast_none;
}

// UTF-8 to UTF-16, UTF-32 or ISO-8859-1. Stops before anything else (an error, an incomplete
// character, a full buffer, a character of another kind), which the general loop then handles.
void convert_utf8_unicode(u8 to_type, conversion_buffers *b) {
  const u8 *in = b->in, *in_end = in + b->in_left;
  u8 *out = b->out, *out_end = out + b->out_left;
  bool little = to_type != charset_utf16be && to_type != charset_utf32be;
  usize unit = to_type == 64 ? 1 : (to_type == charset_utf16le || to_type == charset_utf16be ? 2 : 4);
  while (in < in_end) {
    u32 c = in[0];
    usize len = 1;
    if (c >= 0x80) {
      u32 st = 0;
      len = decode_one(in, usize(in_end - in), &st, &c, true);
      // Results from conversion_pending_unit up are special codes, not lengths. Leaving here,
      // before in advances, lets the general loop meet the same character again and report it.
      if (len >= conversion_pending_unit) break;
    }
    if (unit == 1) {
      // A character beyond 0xFF is left to the general loop, which substitutes '*' and counts it.
      if (c > 0xFF || out == out_end) break;
      *out++ = u8(c);
    } else if (unit == 4) {
      if (out_end - out < 4) break;
      if (little) out[0] = u8(c), out[1] = u8(c >> 8), out[2] = u8(c >> 16), out[3] = 0;
      else out[0] = 0, out[1] = u8(c >> 16), out[2] = u8(c >> 8), out[3] = u8(c);
      out += 4;
    } else if (c < 0x10000) {
      if (out_end - out < 2) break;
      out[!little] = u8(c);
      out[little] = u8(c >> 8);
      out += 2;
    } else {
      if (out_end - out < 4) break;
      u32 high = 0xD800 + ((c - 0x10000) >> 10), low = 0xDC00 + (c & 0x3FF);
      out[!little] = u8(high);
      out[little] = u8(high >> 8);
      out[2 + !little] = u8(low);
      out[2 + little] = u8(low >> 8);
      out += 4;
    }
    in += len;
  }
  b->in = in;
  b->in_left = usize(in_end - in);
  b->out = out;
  b->out_left = usize(out_end - out);
}

// Punctuation is passed over in the caller's name, so "UTF-8" and "utf_8" both match the alias
// "utf8". The arguments are unsigned, so characters below 'a' or '0' wrap and fail the range
// tests.
inline bool name_char_skipped(u32 c) { return (c | 0x20) - 'a' > 26 && c - '0' > 10; }

}  // namespace

u8 charset_type_at(u32 position) { return charset_table[position]; }

int find_charset(const char *name) {
  const u8 *n = reinterpret_cast<const u8 *>(name);
  usize end = 0;
  while (n[end] && !(n[end] == '/' && n[end + 1] == '/')) ++end;
  if (end == 0) return int(find_charset("utf8"));
  constexpr usize size = sizeof(charset_table);
  usize i = 0;
  while (i < size) {
    // One entry: aliases until the empty string, then the type byte (and a packed table).
    for (;;) {
      const u8 *alias = charset_table + i;
      usize alias_len = 0;
      while (alias[alias_len]) ++alias_len;
      if (alias_len == 0) break;
      // k walks the caller's name and a the alias. They match only when both run out together, so
      // neither a prefix nor a longer name is accepted. Letters are folded to lower case on the
      // caller's side alone; aliases must be stored that way.
      usize a = 0, k = 0;
      for (;;) {
        while (k < end && name_char_skipped(n[k])) ++k;
        if (k == end || a == alias_len) break;
        if ((u32(n[k]) | 0x20) != alias[a]) break;
        ++k, ++a;
      }
      if (k == end && a == alias_len) {
        // Skips the entry's remaining aliases. In "a", "b", empty string, type, a match on "a"
        // starts j at 2, leaves it on the empty string at 4 and returns 5, the type byte.
        usize j = i + alias_len + 1;
        while (charset_table[j]) {
          while (charset_table[j]) ++j;
          ++j;
        }
        return int(j + 1);
      }
      i += alias_len + 1;
    }
    u8 type = charset_table[i + 1];
    i += 2;
    // The packed table has to be stepped over to reach the next entry: type 32 leaves 128 entries
    // of 10 bits, or 160 bytes, and type 64 leaves none.
    if (type <= 0x80) i += (256 - 4 * usize(type)) * 5 / 4;
  }
  return -1;
}

// Works on local copies of the buffers and writes them back at the end, on errors too, so the
// caller sees all completed characters and can resume at the one that stopped it.
isize convert_charset(u32 from, u32 to, u32 *state, conversion_buffers *b) {
  u8 from_type = charset_table[from], to_type = charset_table[to];
  isize irreversible = 0;
  const u8 *in = b->in;
  u8 *out = b->out;
  usize in_left = b->in_left, out_left = b->out_left;
  isize error = 0;
  fast_path fast = choose_fast_path(from_type, to_type);
  while (in_left) {
    // The shortcuts only advance over what they can handle. Whatever stops them goes through one
    // general step below, after which the shortcut is tried again.
    if (fast == fast_ascii_run) {
      while (in_left && out_left && in[0] < 0x80) *out++ = *in++, --in_left, --out_left;
      if (!in_left) break;
    } else if (fast == fast_utf8_unicode && out_left) {
      conversion_buffers rest = {in, in_left, out, out_left};
      convert_utf8_unicode(to_type, &rest);
      in = rest.in, in_left = rest.in_left, out = rest.out, out_left = rest.out_left;
      if (!in_left) break;
    }
    // The new state is stored only after the output has been written. If a character does not fit,
    // input and state both stay as they were, and a repeated call decodes it identically.
    u32 st = *state;
    decoded d = decode_char(from, from_type, &st, in, in_left);
    if (d.length < 0) {
      error = d.length;
      break;
    }
    isize written = 0;
    bool lossy = false;
    // Escapes and byte-order marks need no output room, so they are consumed even when the output
    // buffer is full.
    if (d.c == no_character) {
      written = 0;
    } else if (from_type == charset_big5 && d.c - big5_sequence_base < 16 && (d.c & 3) == 0) {
      const u32 *pair = big5_sequences[(d.c - big5_sequence_base) / 4];
      // Both characters come from one input pair, so they are encoded aside and copied only if
      // they fit together; half a pair in the output could not be resumed.
      u8 scratch[16];
      isize w1 = encode_char(to, to_type, pair[0], scratch, 8, &lossy);
      isize w2 = w1 < 0 ? w1 : encode_char(to, to_type, pair[1], scratch + w1, 8, &lossy);
      if (w2 < 0) written = w2;
      else if (usize(w1 + w2) > out_left) written = -E2BIG;
      else {
        for (isize k = 0; k < w1 + w2; ++k) out[k] = scratch[k];
        written = w1 + w2;
      }
    } else if (to_type == charset_utf8 && out_left >= 4) {
      written = encode_one(reinterpret_cast<char *>(out), d.c, true);
      if (written < 0) written = -EILSEQ;
    } else {
      written = encode_char(to, to_type, d.c, out, out_left, &lossy);
    }
    if (written < 0) {
      error = written;
      break;
    }
    *state = st;
    irreversible += lossy;
    in += d.length;
    in_left -= usize(d.length);
    out += written;
    out_left -= usize(written);
  }
  b->in = in;
  b->in_left = in_left;
  b->out = out;
  b->out_left = out_left;
  // An error takes precedence over the count, so the substitutions made before it in this call are
  // not reported.
  return error ? error : irreversible;
}

}  // namespace kest
