// wcscmp, wcsncmp and wmemcmp: elements compared as unsigned 32-bit values; the result is -1, 0
// or 1 (a difference of two such values does not fit an int).
//
// wcscmp and wmemcmp compare four elements per vector, eight per step. wcscmp reads both strings
// with unaligned 16-byte loads only while they stay inside the current pages of both, as strcmp
// does, and single elements up to a page boundary that either string comes near.
#include "string/string_core.h"
#include "string/vector16.h"

namespace kest {

namespace {
inline int order(wchar_t a, wchar_t b) { return u32(a) < u32(b) ? -1 : u32(a) > u32(b); }
}  // namespace

KEST_PAGE_SAFE(512) int wcscmp(const wchar_t *a, const wchar_t *b) {
  for (;;) {
    const usize ka = uptr(a) & 4095, kb = uptr(b) & 4095;
    usize room = 4096 - (ka > kb ? ka : kb);
    if (room < 32) {
      for (usize k = (room + 3) / 4; k; --k, ++a, ++b)
        if (*a != *b || !*a) return order(*a, *b);
      continue;
    }
    for (const wchar_t *stop = a + room / 32 * 8; a != stop; a += 8, b += 8) {
      v4x32 c0 = vector_continues32(vector_load32_beyond(a), vector_load32_beyond(b));
      v4x32 c1 = vector_continues32(vector_load32_beyond(a + 4), vector_load32_beyond(b + 4));
      if (vector_min_element(vector_min32(c0, c1)) == 0) {
        u64 e0 = nibble_mask(vector_is_zero32(c0));
        unsigned i = e0 ? first_marked_nibble(e0) / 4 : 4 + first_marked_nibble(nibble_mask(vector_is_zero32(c1))) / 4;
        return order(a[i], b[i]);
      }
    }
  }
}

int wcsncmp(const wchar_t *a, const wchar_t *b, usize n) {
  for (; n && *a == *b && *a; --n, ++a, ++b) {
  }
  return n ? order(*a, *b) : 0;
}

namespace {
// The index (0..3) of the first unequal element of the four at a and b, or 4.
inline unsigned first_unequal(const wchar_t *a, const wchar_t *b) {
  u64 m = ~nibble_mask(vector_equal32(vector_load32(a), vector_load32(b)));
  return m ? first_marked_nibble(m) / 4 : 4;
}
}  // namespace

KEST_PAGE_SAFE(512) int wmemcmp(const wchar_t *a, const wchar_t *b, usize n) {
  if (n < 4) {
    for (; n; --n, ++a, ++b)
      if (*a != *b) return order(*a, *b);
    return 0;
  }
  const wchar_t *const last = a + n - 4;
  for (; a + 8 <= last + 4; a += 8, b += 8) {
    v4x32 x0 = vector_load32(a), x1 = vector_load32(a + 4);
    v4x32 y0 = vector_load32(b), y1 = vector_load32(b + 4);
    if (vector_min_byte(vector_min(vector_equal32(x0, y0), vector_equal32(x1, y1))) == 0) {
      unsigned i = first_unequal(a, b);
      if (i == 4) i += first_unequal(a + 4, b + 4);
      return order(a[i], b[i]);
    }
  }
  // 0..7 elements left: the four from a (if that many remain) and the last four, which may
  // overlap elements already found equal.
  if (a < last) {
    unsigned i = first_unequal(a, b);
    if (i < 4) return order(a[i], b[i]);
  }
  b += last - a;
  a = last;
  unsigned i = first_unequal(a, b);
  return i < 4 ? order(a[i], b[i]) : 0;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(512) int wcscmp(const wchar_t *a, const wchar_t *b) { return kest::wcscmp(a, b); }
KEST_EXPORT KEST_STRING_SHELL int wcsncmp(const wchar_t *a, const wchar_t *b, size_t n) { return kest::wcsncmp(a, b, n); }
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(512) int wmemcmp(const wchar_t *a, const wchar_t *b, size_t n) { return kest::wmemcmp(a, b, n); }
}
#endif
