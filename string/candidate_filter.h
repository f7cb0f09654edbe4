// The fast path of strstr and memmem for needles of 5 or more bytes.
//
// A window can only match where its first byte equals the needle's first byte and its last byte
// the needle's last byte. Thirty-two windows are tested at once: the 16-byte vectors of their
// first bytes and of their last bytes are compared with the two bytes repeated, and the AND of the
// two comparisons marks every window where both match; the last block ends at the last window.
// Haystacks of fewer than 32 windows are tested sixteen or eight windows at a time with words:
// each XOR-ed with the byte repeated goes through the zero-byte test (which can also mark, rarely,
// a false alarm). Only the marked windows are compared in full.
//
// Every read lies inside [h, z), the part of the haystack known to exist. The comparisons are
// counted: when they cost more than a few times the bytes passed over (a needle and haystack full
// of repeats), the filter gives up and the caller continues with the two-way search, which is
// linear whatever the input. (On ordinary text the filter is the faster of the two: its blocks
// are independent, while each bad-character step of the two-way search waits for the previous
// one.)
#pragma once

#include "string/string_core.h"
#include "string/vector16.h"

namespace kest {

struct filter_result {
  const u8 *match;   // the first match, or null
  const u8 *resume;  // without a match: the first window not yet examined
};

// The first window starting in [h, z - l] that equals n[0..l) (5 <= l <= z - h), examining
// windows in order from h; stops early, without a match, when the comparisons grow too costly.
// Checks the windows of block p marked in m; true (with *found set) at the first that matches.
inline bool check_marked(const u8 *p, u64 m, const u8 *n, usize l, usize &work, const u8 **found) {
  do {
    // The mask can mark a window falsely (above a true match in the same word), so the first
    // and last bytes are checked again.
    const u8 *w = p + first_marked_byte(m);
    if (w[0] == n[0] && w[l - 1] == n[l - 1] && !memcmp(w + 1, n + 1, l - 2)) {
      *found = w;
      return true;
    }
    work += l;
    m &= m - 1;
  } while (m);
  return false;
}

// The same for the windows of block p marked in a nibble mask (exact: no false alarms).
inline bool check_marked_nibbles(const u8 *p, u64 m, const u8 *n, usize l, usize &work, const u8 **found) {
  m &= 0x8888888888888888;
  do {
    const u8 *w = p + first_marked_nibble(m);
    if (!memcmp(w + 1, n + 1, l - 2)) {
      *found = w;
      return true;
    }
    work += l;
    m &= m - 1;
  } while (m);
  return false;
}

__attribute__((noinline)) KEST_PAGE_SAFE(2048) inline filter_result filter_candidates(const u8 *h, const u8 *z,
                                                                                     const u8 *n, usize l) {
  const u64 first = repeat_byte(n[0]), last = repeat_byte(n[l - 1]);
  const u8 *const start = h, *const last_window = z - l;
  usize work = 0;
  const u8 *p = h, *found;
  // Blocks of 32 windows, as two vectors of 16. The comparisons of marked windows call memcmp,
  // which may change every vector register: the repeated bytes are made again after one, rather
  // than kept in memory across the calls.
  if (isize(last_window - p) >= 31) {
    const u8 *const stop = last_window - 31;
    v16 vfirst = vector_repeat(n[0]), vlast = vector_repeat(n[l - 1]);
    do {
      v16 m0 = vector_and(vector_equal(vector_load(p), vfirst), vector_equal(vector_load(p + l - 1), vlast));
      v16 m1 = vector_and(vector_equal(vector_load(p + 16), vfirst), vector_equal(vector_load(p + l + 15), vlast));
      if (vector_any(vector_fold(m0, m1))) {
        u64 e0 = nibble_mask(m0), e1 = nibble_mask(m1);
        if (e0 && check_marked_nibbles(p, e0, n, l, work, &found)) return {found, nullptr};
        if (e1 && check_marked_nibbles(p + 16, e1, n, l, work, &found)) return {found, nullptr};
        if (work > 2 * usize(p - start) + 256) return {nullptr, p + 32};
        vfirst = vector_repeat(n[0]);
        vlast = vector_repeat(n[l - 1]);
      }
      p += 32;
    } while (p <= stop);
    // Fewer than 32 windows are left: one block ending at the last window, its windows before p
    // (examined already) masked off.
    if (p > last_window) return {nullptr, p};
    const unsigned skip = unsigned(p - stop);  // 1..31
    v16 m0 = vector_and(vector_equal(vector_load(stop), vfirst), vector_equal(vector_load(stop + l - 1), vlast));
    v16 m1 = vector_and(vector_equal(vector_load(stop + 16), vfirst), vector_equal(vector_load(stop + l + 15), vlast));
    u64 e0 = skip >= 16 ? 0 : nibble_mask(m0) & ~((u64(1) << (4 * skip)) - 1);
    u64 e1 = nibble_mask(m1);
    if (skip > 16) e1 &= ~((u64(1) << (4 * (skip - 16))) - 1);
    if (e0 && check_marked_nibbles(stop, e0, n, l, work, &found)) return {found, nullptr};
    if (e1 && check_marked_nibbles(stop + 16, e1, n, l, work, &found)) return {found, nullptr};
    return {nullptr, last_window + 1};
  }
  // Haystacks of fewer than 32 windows: blocks of sixteen windows whose first and last bytes can
  // be read as words within [h, z). The scan itself makes no call, so that its constants stay in
  // registers.
  while (isize(last_window - p) >= 15) {
    u64 m0 = zero_byte_mask(load_word(p) ^ first) & zero_byte_mask(load_word(p + l - 1) ^ last);
    u64 m1 = zero_byte_mask(load_word(p + 8) ^ first) & zero_byte_mask(load_word(p + l + 7) ^ last);
    if (m0 | m1) {
      if (m0 && check_marked(p, m0, n, l, work, &found)) return {found, nullptr};
      if (m1 && check_marked(p + 8, m1, n, l, work, &found)) return {found, nullptr};
      if (work > 2 * usize(p - start) + 256) return {nullptr, p + 16};
    }
    p += 16;
  }
  // Fewer than sixteen windows are left: blocks of eight, the last one ending at the last window
  // (its windows before p were examined already and are masked off).
  if (isize(last_window - h) >= 7) {
    while (p <= last_window) {
      const u8 *q = p;
      u64 keep = ~u64(0);
      if (isize(last_window - p) < 7) {
        q = last_window - 7;
        keep = ~low_bytes(unsigned(p - q));
      }
      u64 m = zero_byte_mask(load_word(q) ^ first) & zero_byte_mask(load_word(q + l - 1) ^ last) & keep;
      if (m && check_marked(q, m, n, l, work, &found)) return {found, nullptr};
      p = q + 8;
    }
    return {nullptr, p};
  }
  for (; p <= last_window; ++p)
    if (*p == n[0] && p[l - 1] == n[l - 1] && !memcmp(p + 1, n + 1, l - 2)) return {p, nullptr};
  return {nullptr, p};
}

}  // namespace kest
