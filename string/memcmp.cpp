// memcmp and bcmp: 16-byte vectors, 128 bytes per step, with unaligned loads that stay inside both
// blocks; the result is the difference of the first unequal bytes.
#include "string/string_core.h"
#include "string/vector16.h"

namespace kest {

namespace {

// u and v differ: the difference of their first (lowest-addressed) unequal bytes.
inline int first_difference(u64 u, u64 v) {
  unsigned shift = unsigned(__builtin_ctzll(u ^ v)) & ~7u;
  return int((u >> shift) & 0xff) - int((v >> shift) & 0xff);
}

// The 16 bytes at x and y, whose XOR is d, differ: the difference of the first unequal pair.
inline int vector_difference(const u8 *x, const u8 *y, v16 d) {
  unsigned i = first_marked_nibble(~nibble_mask(vector_is_zero(d)));
  return x[i] - y[i];
}

// Non-zero when the 64 bytes at x and y differ.
inline u64 differ64(const u8 *x, const u8 *y) {
  v16 d0 = vector_xor(vector_load(x), vector_load(y));
  v16 d1 = vector_xor(vector_load(x + 16), vector_load(y + 16));
  v16 d2 = vector_xor(vector_load(x + 32), vector_load(y + 32));
  v16 d3 = vector_xor(vector_load(x + 48), vector_load(y + 48));
  return vector_any(vector_fold(vector_fold(d0, d1), vector_fold(d2, d3)));
}

// Non-zero when the 128 bytes at x and y differ.
inline u64 differ128(const u8 *x, const u8 *y) {
  v16 d0 = vector_xor(vector_load(x), vector_load(y));
  v16 d1 = vector_xor(vector_load(x + 16), vector_load(y + 16));
  v16 d2 = vector_xor(vector_load(x + 32), vector_load(y + 32));
  v16 d3 = vector_xor(vector_load(x + 48), vector_load(y + 48));
  v16 d4 = vector_xor(vector_load(x + 64), vector_load(y + 64));
  v16 d5 = vector_xor(vector_load(x + 80), vector_load(y + 80));
  v16 d6 = vector_xor(vector_load(x + 96), vector_load(y + 96));
  v16 d7 = vector_xor(vector_load(x + 112), vector_load(y + 112));
  v16 f0 = vector_fold(vector_fold(d0, d1), vector_fold(d2, d3));
  v16 f1 = vector_fold(vector_fold(d4, d5), vector_fold(d6, d7));
  return vector_any(vector_fold(f0, f1));
}

// The result for blocks known to differ within 64 bytes from x and y: out of line, it runs once
// per call.
__attribute__((noinline, cold)) int difference_within64(const u8 *x, const u8 *y) {
  for (;; x += 16, y += 16) {
    v16 d = vector_xor(vector_load(x), vector_load(y));
    if (vector_any(d)) return vector_difference(x, y, d);
  }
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
  if (n < 16) {
    // 8..15: the first 8 and the last 8 bytes (which may overlap).
    u64 u0 = load_word(x), v0 = load_word(y), u1 = load_word(xe - 8), v1 = load_word(ye - 8);
    if ((u0 ^ v0) | (u1 ^ v1)) return u0 != v0 ? first_difference(u0, v0) : first_difference(u1, v1);
    return 0;
  }
  if (n <= 32) {
    // 16..32: the first 16 and the last 16 bytes.
    v16 d0 = vector_xor(vector_load(x), vector_load(y));
    v16 d1 = vector_xor(vector_load(xe - 16), vector_load(ye - 16));
    if (!vector_any(vector_fold(d0, d1))) return 0;
    return vector_any(d0) ? vector_difference(x, y, d0) : vector_difference(xe - 16, ye - 16, d1);
  }
  if (n <= 64) {
    // 33..64: the first 32 and the last 32.
    v16 d0 = vector_xor(vector_load(x), vector_load(y));
    v16 d1 = vector_xor(vector_load(x + 16), vector_load(y + 16));
    v16 d2 = vector_xor(vector_load(xe - 32), vector_load(ye - 32));
    v16 d3 = vector_xor(vector_load(xe - 16), vector_load(ye - 16));
    if (!vector_any(vector_fold(vector_fold(d0, d1), vector_fold(d2, d3)))) return 0;
    if (vector_any(vector_fold(d0, d1))) return difference_within64(x, y);
    return difference_within64(xe - 32, ye - 32);
  }
  // One test per 128 bytes, then per 64; which vector differs is sorted out only once one does.
  if (n > 128) {
    const u8 *const stop128 = xe - 128;
    do {
      if (differ128(x, y)) return differ64(x, y) ? difference_within64(x, y) : difference_within64(x + 64, y + 64);
      x += 128;
      y += 128;
    } while (x < stop128);
  }
  const u8 *const stop = xe - 64;
  while (x < stop) {
    if (differ64(x, y)) return difference_within64(x, y);
    x += 64;
    y += 64;
  }
  // 1..64 bytes left: the last 64 (overlapping bytes already found equal).
  return differ64(xe - 64, ye - 64) ? difference_within64(xe - 64, ye - 64) : 0;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(1024) int memcmp(const void *a, const void *b, size_t n) {
  return kest::memcmp(a, b, n);
}
KEST_ALIAS(memcmp, bcmp);
#endif
