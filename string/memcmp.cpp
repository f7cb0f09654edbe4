// memcmp and bcmp: 32 bytes per step with unaligned loads that stay inside both blocks; the
// result is the difference of the first unequal bytes.
#include "string/string_core.h"

namespace kest {

namespace {

// u and v differ: the difference of their first (lowest-addressed) unequal bytes.
inline int first_difference(u64 u, u64 v) {
  unsigned shift = unsigned(__builtin_ctzll(u ^ v)) & ~7u;
  return int((u >> shift) & 0xff) - int((v >> shift) & 0xff);
}

// The result for two blocks known to differ within 32 bytes from x and y, read again word by
// word: out of line, it runs once per call.
__attribute__((noinline, cold)) int difference_within32(const u8 *x, const u8 *y) {
  for (;; x += 8, y += 8) {
    u64 u = load_word(x), v = load_word(y);
    if (u != v) return first_difference(u, v);
  }
}

// Whether the 32 bytes at x and y differ.
inline bool differ32(const u8 *x, const u8 *y) {
  u64 u0 = load_word(x), v0 = load_word(y), u1 = load_word(x + 8), v1 = load_word(y + 8);
  u64 u2 = load_word(x + 16), v2 = load_word(y + 16), u3 = load_word(x + 24), v3 = load_word(y + 24);
  return (u0 ^ v0) | (u1 ^ v1) | (u2 ^ v2) | (u3 ^ v3);
}

}  // namespace

KEST_PAGE_SAFE(1024) int memcmp(const void *a, const void *b, usize n) {
  const u8 *x = static_cast<const u8 *>(a), *y = static_cast<const u8 *>(b);
  if (n < 8) {
    if (n >= 4) {
      u32 u, v;
      __builtin_memcpy(&u, x, 4);
      __builtin_memcpy(&v, y, 4);
      if (u != v) return first_difference(u, v);
      __builtin_memcpy(&u, x + n - 4, 4);
      __builtin_memcpy(&v, y + n - 4, 4);
      return u != v ? first_difference(u, v) : 0;
    }
    for (usize i = 0; i < n; ++i)
      if (x[i] != y[i]) return x[i] - y[i];
    return 0;
  }
  const u8 *xe = x + n, *ye = y + n;
  if (n <= 16) {
    // 8..16: the first 8 and the last 8 bytes (which may overlap).
    u64 u0 = load_word(x), v0 = load_word(y), u1 = load_word(xe - 8), v1 = load_word(ye - 8);
    if ((u0 ^ v0) | (u1 ^ v1)) return u0 != v0 ? first_difference(u0, v0) : first_difference(u1, v1);
    return 0;
  }
  if (n <= 32) {
    // 17..32: the first 16 and the last 16 bytes.
    u64 u0 = load_word(x), v0 = load_word(y), u1 = load_word(x + 8), v1 = load_word(y + 8);
    u64 u2 = load_word(xe - 16), v2 = load_word(ye - 16), u3 = load_word(xe - 8), v3 = load_word(ye - 8);
    if (!((u0 ^ v0) | (u1 ^ v1) | (u2 ^ v2) | (u3 ^ v3))) return 0;
    if (u0 != v0) return first_difference(u0, v0);
    if (u1 != v1) return first_difference(u1, v1);
    return u2 != v2 ? first_difference(u2, v2) : first_difference(u3, v3);
  }
  // One test per 32 bytes; which word differs is sorted out only once one does.
  do {
    if (differ32(x, y)) return difference_within32(x, y);
    x += 32;
    y += 32;
    n -= 32;
  } while (n > 32);
  // 1..32 bytes left: the last 32 (overlapping bytes already found equal).
  return differ32(xe - 32, ye - 32) ? difference_within32(xe - 32, ye - 32) : 0;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(1024) int memcmp(const void *a, const void *b, size_t n) {
  return kest::memcmp(a, b, n);
}
KEST_ALIAS(memcmp, bcmp);
#endif
