// strlen: Advanced SIMD over aligned 16-byte blocks (string/vector_scan.h); elsewhere (the host
// test build on other processors) word-at-a-time over aligned words.
#include "string/string_core.h"
#include "string/vector_scan.h"

namespace kest {

#if KEST_VECTOR_SCAN
KEST_PAGE_SAFE(512) usize strlen(const char *s) {
  const u8 *p = reinterpret_cast<const u8 *>(s);
  return usize(vector_scan::find_zero<u8>(p) - p);
}
#else
KEST_PAGE_SAFE(512) usize strlen(const char *s) {
  // The aligned word holding s; its bytes before s read as 0xff so that they cannot match (a zero
  // there could also raise a false alarm in the bytes after it).
  const char *p = reinterpret_cast<const char *>(align_down(uptr(s), 8));
  u64 w = load_aligned_word(p) | ((u64(1) << ((uptr(s) & 7) * 8)) - 1);
  u64 m = zero_byte_mask(w);
  if (m) return usize(p + first_marked_byte(m) - s);
  p += 8;
  if (uptr(p) & 8) {
    m = zero_byte_mask(load_aligned_word(p));
    if (m) return usize(p + first_marked_byte(m) - s);
    p += 8;
  }
  // Aligned 16-byte blocks.
  for (;;) {
    u64 a = load_aligned_word(p), b = load_aligned_word(p + 8);
    u64 ma = zero_byte_mask(a), mb = zero_byte_mask(b);
    if (ma | mb) {
      if (ma) return usize(p + first_marked_byte(ma) - s);
      return usize(p + 8 + first_marked_byte(mb) - s);
    }
    p += 16;
  }
}
#endif

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(512) size_t strlen(const char *s) { return kest::strlen(s); }
#endif
