// strcmp and strncmp. After a byte loop that aligns the left string, both are read in aligned
// words; when the right string has another alignment its aligned words are recombined with
// shifts, and each is read only once the previous one is known to hold no terminator.
#include "string/string_core.h"

namespace kest {

namespace {

// The result for words x (left) and y (right) whose first event (difference or terminator of x)
// is marked in syndrome: the difference of the bytes there.
inline int syndrome_difference(u64 x, u64 y, u64 syndrome) {
  unsigned shift = unsigned(__builtin_ctzll(syndrome)) & ~7u;
  return int((x >> shift) & 0xff) - int((y >> shift) & 0xff);
}

// Marks every byte where x and y differ, and the terminator of x. Its lowest marked byte is where
// the comparison ends.
inline u64 syndrome(u64 x, u64 y) { return (x ^ y) | zero_byte_mask(x); }

}  // namespace

int strcmp(const char *l, const char *r) {
  const u8 *a = reinterpret_cast<const u8 *>(l), *b = reinterpret_cast<const u8 *>(r);
  for (; uptr(a) & 7; ++a, ++b)
    if (*a != *b || *a == 0) return *a - *b;
  const unsigned k = unsigned(uptr(b) & 7);
  if (k == 0) {
    for (;;) {
      u64 x0 = load_aligned_word(a), y0 = load_aligned_word(b);
      u64 x1 = load_aligned_word(a + 8), y1 = load_aligned_word(b + 8);
      u64 s0 = syndrome(x0, y0);
      if (s0) return syndrome_difference(x0, y0, s0);
      u64 s1 = syndrome(x1, y1);
      if (s1) return syndrome_difference(x1, y1, s1);
      a += 16;
      b += 16;
    }
  }
  // The 8 right bytes at b are (B0 >> sh) | (B1 << (64 - sh)) for the aligned words B0, B1 that
  // hold them. B1 is read only when the part of B0 from b on has no terminator.
  const unsigned sh = 8 * k;
  const u8 *bp = b - k;
  u64 b0 = load_aligned_word(bp);
  if (zero_byte_mask(b0 | low_bytes(k))) {
    u64 x = load_aligned_word(a), y = b0 >> sh;  // zeros above the terminator
    return syndrome_difference(x, y, syndrome(x, y));
  }
  for (;;) {
    u64 b1 = load_aligned_word(bp + 8);
    u64 y = (b0 >> sh) | (b1 << (64 - sh));
    u64 x = load_aligned_word(a);
    if (zero_byte_mask(b1)) {
      // The terminator is in b1: either within y, or in the part of b1 that the next step
      // compares alone.
      u64 s = syndrome(x, y);
      if (s) return syndrome_difference(x, y, s);
      x = load_aligned_word(a + 8);
      y = b1 >> sh;
      return syndrome_difference(x, y, syndrome(x, y));
    }
    // y holds no zero byte, so a terminator of x shows as a difference.
    if (x != y) return syndrome_difference(x, y, x ^ y);
    b0 = b1;
    a += 8;
    bp += 8;
  }
}

int strncmp(const char *l, const char *r, usize n) {
  const u8 *a = reinterpret_cast<const u8 *>(l), *b = reinterpret_cast<const u8 *>(r);
  for (; uptr(a) & 7; ++a, ++b, --n) {
    if (n == 0) return 0;
    if (*a != *b || *a == 0) return *a - *b;
  }
  if (n == 0) return 0;
  // From here on n > 0; words are read only when they hold a byte below the bound.
  const unsigned k = unsigned(uptr(b) & 7);
  if (k == 0) {
    for (;;) {
      u64 x = load_aligned_word(a), y = load_aligned_word(b);
      u64 s = syndrome(x, y);
      if (n < 8) s &= low_bytes(unsigned(n));
      if (s) return syndrome_difference(x, y, s);
      if (n <= 8) return 0;
      a += 8;
      b += 8;
      n -= 8;
    }
  }
  const unsigned sh = 8 * k;
  const u8 *bp = b - k;
  u64 b0 = load_aligned_word(bp);
  for (;;) {
    u64 x = load_aligned_word(a), y;
    if (n <= 8 - k || zero_byte_mask(b0 | low_bytes(k))) {
      y = b0 >> sh;
    } else {
      u64 b1 = load_aligned_word(bp + 8);
      y = (b0 >> sh) | (b1 << (64 - sh));
      b0 = b1;
    }
    u64 s = syndrome(x, y);
    if (n < 8) s &= low_bytes(unsigned(n));
    if (s) return syndrome_difference(x, y, s);
    if (n <= 8) return 0;
    a += 8;
    bp += 8;
    n -= 8;
  }
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL int strcmp(const char *l, const char *r) { return kest::strcmp(l, r); }
KEST_EXPORT KEST_STRING_SHELL int strncmp(const char *l, const char *r, size_t n) { return kest::strncmp(l, r, n); }
}
#endif
