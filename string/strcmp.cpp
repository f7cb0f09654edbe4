// strcmp and strncmp: 16-byte vectors, 32 bytes per step.
//
// Both strings are read with unaligned 16-byte loads for as long as every load stays inside the
// current pages of both (4096 is a multiple of every page size, so a 4096-byte boundary is the
// worst case): such a load holds the string's current byte, so its page exists. Where either
// string comes within 16 bytes of such a boundary, bytes are compared one at a time up to it, and
// the vector steps resume from there.
#include "string/string_core.h"
#include "string/vector16.h"

namespace kest {

namespace {

// Zero in every byte where the comparison ends: where x and y differ, or x (and so y) is 0.
inline v16 continues(v16 x, v16 y) { return vector_min(vector_equal(x, y), x); }

// The bytes of x and y (at a and b) where the comparison ends, as a nibble mask.
inline u64 ends(v16 x, v16 y) { return nibble_mask(vector_is_zero(continues(x, y))); }

// With Bounded, at most n (> 0) bytes are compared.
template <bool Bounded>
inline int compare_strings(const u8 *a, const u8 *b, usize n) {
  for (;;) {
    const usize ka = uptr(a) & 4095, kb = uptr(b) & 4095;
    usize room = 4096 - (ka > kb ? ka : kb);
    if (room < 16) {
      // Near a page boundary: single bytes up to it.
      for (; room; --room) {
        unsigned x = *a++, y = *b++;
        if (x != y || !x) return int(x) - int(y);
        if (Bounded && --n == 0) return 0;
      }
      continue;
    }
    // One vector first: short strings end in it.
    u64 e = ends(vector_load_beyond(a), vector_load_beyond(b));
    if (e) {
      unsigned i = first_marked_nibble(e);
      if (Bounded && i >= n) return 0;
      return int(a[i]) - int(b[i]);
    }
    if (Bounded && n <= 16) return 0;
    a += 16;
    b += 16;
    room -= 16;
    if (Bounded) n -= 16;
    usize blocks = room / 32;
    if (Bounded && n / 32 < blocks) blocks = n / 32;
    for (const u8 *stop = a + 32 * blocks; a != stop; a += 32, b += 32) {
      v16 c0 = continues(vector_load_beyond(a), vector_load_beyond(b));
      v16 c1 = continues(vector_load_beyond(a + 16), vector_load_beyond(b + 16));
      if (vector_min_byte(vector_min(c0, c1)) == 0) {
        u64 e0 = nibble_mask(vector_is_zero(c0));
        unsigned i = e0 ? first_marked_nibble(e0) : 16 + first_marked_nibble(nibble_mask(vector_is_zero(c1)));
        return int(a[i]) - int(b[i]);
      }
    }
    if (Bounded) {
      n -= 32 * blocks;
      if (n == 0) return 0;
    }
  }
}

}  // namespace

KEST_PAGE_SAFE(512) int strcmp(const char *l, const char *r) {
  return compare_strings<false>(reinterpret_cast<const u8 *>(l), reinterpret_cast<const u8 *>(r), 0);
}

KEST_PAGE_SAFE(512) int strncmp(const char *l, const char *r, usize n) {
  if (n == 0) return 0;
  return compare_strings<true>(reinterpret_cast<const u8 *>(l), reinterpret_cast<const u8 *>(r), n);
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(512) int strcmp(const char *l, const char *r) { return kest::strcmp(l, r); }
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(512) int strncmp(const char *l, const char *r, size_t n) { return kest::strncmp(l, r, n); }
}
#endif
