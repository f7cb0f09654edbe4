// strcmp and strncmp.
//
// The bytes up to the left string's first 8-byte boundary are compared in one step; from there on
// both strings are read in aligned words. When
// the right string has another alignment, its aligned words are recombined with shifts; the
// alignment difference k is a template parameter so that each recombination is one instruction.
//
// A word may be read only if it lies in a page that holds a byte not yet known to come after the
// terminator. The fast loops take 16 bytes per step for as many steps as keep every read inside
// the pages of the current positions (4096 is a multiple of every page size, so a 4096-byte
// boundary is the worst case); between such runs one careful word step moves on, reading the next
// word of the right string only once the previous one is known to hold no terminator.
#include "string/string_core.h"

namespace kest {

namespace {

// Marks every byte where x and y differ, and the terminator of x. Its lowest marked byte is where
// the comparison ends.
inline u64 syndrome(u64 x, u64 y) { return (x ^ y) | zero_byte_mask(x); }

// The result for words x (left) and y (right) whose first event is marked in s.
inline int syndrome_difference(u64 x, u64 y, u64 s) {
  unsigned shift = unsigned(__builtin_ctzll(s)) & ~7u;
  return int((x >> shift) & 0xff) - int((y >> shift) & 0xff);
}

inline usize page_room(const void *p) { return 4096 - (uptr(p) & 4095); }

// The comparison once a is 8-aligned and b = a + k (mod 8). With Bounded, at most n (> 0) bytes
// are compared; a word is read only if it holds a byte below that bound.
template <unsigned K, bool Bounded>
__attribute__((noinline)) KEST_PAGE_SAFE(512) int compare_aligned(const u8 *a, const u8 *b, usize n) {
  constexpr unsigned sh = 8 * K;
  // Right-hand words: with K = 0 the word at b itself; otherwise the aligned word holding b (b0,
  // whose bytes from K on are the next 8 - K bytes) and the words after it.
  const u8 *bp = b - K;
  u64 b0 = 0;
  if constexpr (K != 0) b0 = load_aligned_word(bp);
  for (unsigned careful = 0;; ++careful) {
    // The careful step: 8 bytes, or fewer at the end.
    u64 x = load_aligned_word(a), y;
    if constexpr (K == 0) {
      y = load_aligned_word(bp);
    } else {
      if ((Bounded && n <= 8 - K) || zero_byte_mask(b0 | low_bytes(K))) {
        y = b0 >> sh;  // zeros above the right string's end, which comes first
      } else {
        u64 b1 = load_aligned_word(bp + 8);
        y = (b0 >> sh) | (b1 << (64 - sh));
        b0 = b1;
      }
    }
    u64 s = syndrome(x, y);
    if (Bounded && n < 8) s &= low_bytes(unsigned(n));
    if (s) return syndrome_difference(x, y, s);
    if (Bounded && n <= 8) return 0;
    a += 8;
    bp += 8;
    if (Bounded) n -= 8;
    // Short strings end within the first careful steps, before the fast run's set-up.
    if (careful < 2) continue;

    // The fast run: 16-byte steps whose reads stay inside the current pages, those of a and of
    // the right word at bp (which holds bytes up to the terminator at least). For K != 0 a step
    // reads the right words at bp + 8 and bp + 16; it stops on any terminator in them and leaves
    // it to the careful step.
    usize room = page_room(a);
    usize room_b = K == 0 ? page_room(bp) : page_room(bp) - 8;
    if (room_b < room) room = room_b;
    usize steps = room / 16;
    if (Bounded && n / 16 < steps) steps = n / 16;
    // The steps rely on the part of b0 still to be compared holding no terminator.
    if (K != 0 && zero_byte_mask(b0 | low_bytes(K))) steps = 0;
    for (; steps; --steps) {
      u64 x0 = load_aligned_word(a), x1 = load_aligned_word(a + 8), y0, y1, event;
      if constexpr (K == 0) {
        y0 = load_aligned_word(bp);
        y1 = load_aligned_word(bp + 8);
        event = syndrome(x0, y0) | syndrome(x1, y1);
      } else {
        u64 b1 = load_aligned_word(bp + 8), b2 = load_aligned_word(bp + 16);
        y0 = (b0 >> sh) | (b1 << (64 - sh));
        y1 = (b1 >> sh) | (b2 << (64 - sh));
        // While b1 and b2 hold no zero, y0 and y1 hold none either, and a terminator of x shows
        // as a difference.
        event = (x0 ^ y0) | (x1 ^ y1) | zero_byte_mask(b1) | zero_byte_mask(b2);
        if (event) break;
        b0 = b2;
      }
      if constexpr (K == 0) {
        if (event) {
          u64 s0 = syndrome(x0, y0);
          if (s0) return syndrome_difference(x0, y0, s0);
          return syndrome_difference(x1, y1, syndrome(x1, y1));
        }
      }
      a += 16;
      bp += 16;
      if (Bounded) n -= 16;
    }
    if (Bounded && n == 0) return 0;
  }
}

// Both strings at the same address modulo 16 (a 8-aligned): from a 16-byte boundary on, both are
// read in whole aligned 16-byte blocks. Such a block never crosses a page, so no block reaches a
// page that the strings (or, with Bounded, the first n bytes) do not, and no page count is needed.
template <bool Bounded>
__attribute__((noinline)) KEST_PAGE_SAFE(512) int compare_aligned16(const u8 *a, const u8 *b, usize n) {
  if (uptr(a) & 8) {
    u64 x = load_aligned_word(a), y = load_aligned_word(b);
    u64 s = syndrome(x, y);
    if (Bounded && n < 8) s &= low_bytes(unsigned(n));
    if (s) return syndrome_difference(x, y, s);
    if (Bounded && n <= 8) return 0;
    a += 8;
    b += 8;
    if (Bounded) n -= 8;
  }
  for (;;) {
    u64 x0 = load_aligned_word(a), x1 = load_aligned_word(a + 8);
    u64 y0 = load_aligned_word(b), y1 = load_aligned_word(b + 8);
    u64 s0 = syndrome(x0, y0), s1 = syndrome(x1, y1);
    if (Bounded && n < 16) {
      if (n < 8) {
        s0 &= low_bytes(unsigned(n));
        s1 = 0;
      } else {
        s1 &= low_bytes(unsigned(n - 8));
      }
    }
    if (s0 | s1) return s0 ? syndrome_difference(x0, y0, s0) : syndrome_difference(x1, y1, s1);
    if (Bounded && n <= 16) return 0;
    a += 16;
    b += 16;
    if (Bounded) n -= 16;
  }
}

// The alignment difference picks the loop through three bit tests rather than a jump table,
// whose indirect branch an emulator resolves much more slowly than direct ones.
template <bool Bounded>
inline int compare_from_aligned(const u8 *a, const u8 *b, usize n) {
  if (!((uptr(a) ^ uptr(b)) & 15)) return compare_aligned16<Bounded>(a, b, n);
  const unsigned k = unsigned(uptr(b) & 7);
  if (k & 4) {
    if (k & 2) return k & 1 ? compare_aligned<7, Bounded>(a, b, n) : compare_aligned<6, Bounded>(a, b, n);
    return k & 1 ? compare_aligned<5, Bounded>(a, b, n) : compare_aligned<4, Bounded>(a, b, n);
  }
  if (k & 2) return k & 1 ? compare_aligned<3, Bounded>(a, b, n) : compare_aligned<2, Bounded>(a, b, n);
  return k & 1 ? compare_aligned<1, Bounded>(a, b, n) : compare_aligned<0, Bounded>(a, b, n);
}

// The bytes from an unaligned a up to its next 8-byte boundary, compared in one step: the aligned
// word holding a, and the right bytes from the aligned word holding b and, if that one ends too
// soon and holds no terminator, the next one. Gives 1 and sets *result when the comparison ends
// within these limit (1..8 - ka) bytes.
inline bool compare_head(const u8 *a, const u8 *b, unsigned ka, unsigned limit, int *result) {
  const unsigned kb = unsigned(uptr(b) & 7);
  u64 x = load_aligned_word(a - ka) >> (8 * ka);
  u64 b0 = load_aligned_word(b - kb);
  u64 y = b0 >> (8 * kb);
  if (limit > 8 - kb && !zero_byte_mask(b0 | low_bytes(kb)))
    y |= load_aligned_word(b - kb + 8) << (64 - 8 * kb);
  u64 s = syndrome(x, y) & low_bytes(limit);
  if (!s) return false;
  *result = syndrome_difference(x, y, s);
  return true;
}

}  // namespace

int strcmp(const char *l, const char *r) {
  const u8 *a = reinterpret_cast<const u8 *>(l), *b = reinterpret_cast<const u8 *>(r);
  if (unsigned ka = unsigned(uptr(a) & 7)) {
    int result;
    if (compare_head(a, b, ka, 8 - ka, &result)) return result;
    a += 8 - ka;
    b += 8 - ka;
  }
  return compare_from_aligned<false>(a, b, 0);
}

int strncmp(const char *l, const char *r, usize n) {
  const u8 *a = reinterpret_cast<const u8 *>(l), *b = reinterpret_cast<const u8 *>(r);
  if (n == 0) return 0;
  if (unsigned ka = unsigned(uptr(a) & 7)) {
    unsigned head = 8 - ka;
    int result;
    if (compare_head(a, b, ka, n < head ? unsigned(n) : head, &result)) return result;
    if (n <= head) return 0;
    a += head;
    b += head;
    n -= head;
  }
  return compare_from_aligned<true>(a, b, n);
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL int strcmp(const char *l, const char *r) { return kest::strcmp(l, r); }
KEST_EXPORT KEST_STRING_SHELL int strncmp(const char *l, const char *r, size_t n) { return kest::strncmp(l, r, n); }
}
#endif
