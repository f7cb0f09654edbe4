// The two multibyte encodings, shared by the conversion functions.
//
// UTF-8 is strict (RFC 3629): lead bytes C2..F4 only, no overlong forms, no surrogates, nothing
// above U+10FFFF. The C encoding maps every byte to one character: 00..7F to themselves, 80..FF to
// U+DF80..U+DFFF, so any byte string survives a round trip.
//
// A conversion state is the first 32-bit word of mbstate_t. 0 is the initial state. A partial
// UTF-8 character is negative: the payload bits decoded so far under a run of sentinel ones that
// each continuation byte shifts six places further out, so that the last continuation byte leaves
// exactly the character (non-negative). The sentinel's length thus tells how many bytes remain.
#pragma once

#include "support/types.h"

namespace kest {

inline constexpr usize conversion_error = usize(-1);
inline constexpr usize conversion_incomplete = usize(-2);
inline constexpr usize conversion_pending_unit = usize(-3);

struct utf8_lead {
  u32 state;      // the partial state after this lead byte
  u8 low, high;   // the range of the first continuation byte
};

constexpr utf8_lead make_lead(u32 b) {
  if (b < 0xE0) return {0xFC000000u | (b & 0x1F), 0x80, 0xBF};
  if (b < 0xF0) return {0xFFF00000u | (b & 0x0F), u8(b == 0xE0 ? 0xA0 : 0x80), u8(b == 0xED ? 0x9F : 0xBF)};
  return {0xFFFFC000u | (b & 0x07), u8(b == 0xF0 ? 0x90 : 0x80), u8(b == 0xF4 ? 0x8F : 0xBF)};
}

struct utf8_lead_table {
  utf8_lead entry[0xF4 - 0xC2 + 1];
  constexpr utf8_lead_table() : entry() {
    for (u32 b = 0xC2; b <= 0xF4; ++b) entry[b - 0xC2] = make_lead(b);
  }
};
inline constexpr utf8_lead_table utf8_leads;
static_assert(sizeof(utf8_leads.entry) / sizeof(utf8_lead) == 51);

// The range of the next continuation byte for a partial state carried over from an earlier call.
// Only the first continuation byte after E0, ED, F0 and F4 is narrower than 80..BF; it is
// recognised by the sentinel length and the lead's payload still standing alone.
inline void continuation_range(u32 state, u32 *low, u32 *high) {
  *low = 0x80;
  *high = 0xBF;
  if ((state & 0xFFF00000u) == 0xFFF00000u && (state & 0xFFFFC000u) != 0xFFFFC000u) {
    u32 p = state & 0xFFFFF;  // three-byte lead, or a four-byte one after its first continuation
    if (p == 0) *low = 0xA0;
    if (p == 0xD) *high = 0x9F;
  } else if ((state & 0xFFFFC000u) == 0xFFFFC000u) {
    u32 p = state & 0x3FFF;
    if (p == 0) *low = 0x90;
    if (p == 4) *high = 0x8F;
  }
}

// Continues a UTF-8 character from `state` (negative) over at most n bytes of s. Returns the bytes
// consumed with the character in *wc and *state = 0; conversion_incomplete with the new state after
// consuming all n; conversion_error (state reset) for a byte out of range.
inline usize utf8_continue(const u8 *s, usize n, u32 *state, u32 *wc, u32 low, u32 high) {
  u32 st = *state;
  usize i = 0;
  for (;;) {
    if (i == n) {
      *state = st;
      return conversion_incomplete;
    }
    u32 b = s[i++];
    if (b - low > high - low) {
      *state = 0;
      return conversion_error;
    }
    st = (st << 6) | (b & 0x3F);
    if (i32(st) >= 0) {
      *state = 0;
      *wc = st;
      return i;
    }
    low = 0x80;
    high = 0xBF;
  }
}

// One character from at most n (>= 1) bytes, starting in the initial state. Results as
// utf8_continue; a NUL byte gives 1 here (callers that need 0 test the character).
inline usize decode_one(const u8 *s, usize n, u32 *state, u32 *wc, bool utf8) {
  u32 b = s[0];
  if (b < 0x80) {
    *wc = b;
    return 1;
  }
  if (!utf8) {
    *wc = 0xDF80 + (b - 0x80);
    return 1;
  }
  if (b - 0xC2 > 0xF4 - 0xC2) {
    *state = 0;
    return conversion_error;
  }
  const utf8_lead &lead = utf8_leads.entry[b - 0xC2];
  *state = lead.state;
  usize r = utf8_continue(s + 1, n - 1, state, wc, lead.low, lead.high);
  return r >= conversion_pending_unit ? r : r + 1;
}

// Encodes wc into out (room for 4 bytes); returns the length or -1 when wc has no encoding.
inline int encode_one(char *out, u32 wc, bool utf8) {
  if (wc < 0x80) {
    out[0] = char(wc);
    return 1;
  }
  if (!utf8) {
    if (wc - 0xDF80 < 0x80) {
      out[0] = char(wc - 0xDF00);
      return 1;
    }
    return -1;
  }
  if (wc < 0x800) {
    out[0] = char(0xC0 | (wc >> 6));
    out[1] = char(0x80 | (wc & 0x3F));
    return 2;
  }
  if (wc < 0xD800 || (wc - 0xE000) < 0x2000) {
    out[0] = char(0xE0 | (wc >> 12));
    out[1] = char(0x80 | ((wc >> 6) & 0x3F));
    out[2] = char(0x80 | (wc & 0x3F));
    return 3;
  }
  if (wc - 0x10000 < 0x100000) {
    out[0] = char(0xF0 | (wc >> 18));
    out[1] = char(0x80 | ((wc >> 12) & 0x3F));
    out[2] = char(0x80 | ((wc >> 6) & 0x3F));
    out[3] = char(0x80 | (wc & 0x3F));
    return 4;
  }
  return -1;
}

// A word of four bytes that are all ASCII and none zero.
inline bool ascii_word(u32 w) { return ((w | (w - 0x01010101u)) & 0x80808080u) == 0; }

}  // namespace kest
