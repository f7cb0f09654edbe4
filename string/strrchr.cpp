// memrchr, strrchr and rindex with Advanced SIMD over aligned 16-byte blocks (string/vector_scan.h):
// memrchr from the end backward, strrchr forward to the terminator; elsewhere (the host test build
// on other processors) both backward over aligned words.
#include "string/string_core.h"
#include "string/vector_scan.h"

namespace kest {

#if KEST_VECTOR_SCAN
KEST_PAGE_SAFE(512) void *memrchr(const void *src, int c, usize n) {
  return const_cast<u8 *>(vector_scan::find_last<u8>(static_cast<const u8 *>(src), u32(c), n));
}
#else
// Backward, the exact zero-byte test is needed: the highest marked byte is the answer, and the
// cheap test can mark bytes above a true match. Only aligned words holding at least one byte of
// the range are read.
KEST_PAGE_SAFE(512) void *memrchr(const void *src, int c, usize n) {
  if (n == 0) return nullptr;
  const u8 *s = static_cast<const u8 *>(src);
  const u64 pattern = repeat_byte(u8(c));
  const u8 *p = reinterpret_cast<const u8 *>(align_down(uptr(s + n - 1), 8));
  // The word holding the last byte: keep only the bytes below the end...
  u64 m = zero_byte_mask_exact(load_aligned_word(p) ^ pattern);
  m &= ~u64(0) >> (8 * (p + 8 - (s + n)));
  for (;;) {
    // ...and in the word holding s, only those from s on.
    if (p <= s) {
      m &= ~u64(0) << (8 * (s - p));
      return m ? const_cast<u8 *>(p + last_marked_byte(m)) : nullptr;
    }
    if (m) return const_cast<u8 *>(p + last_marked_byte(m));
    p -= 8;
    m = zero_byte_mask_exact(load_aligned_word(p) ^ pattern);
  }
}
#endif

#if KEST_VECTOR_SCAN
// One pass forward: the last match is known when the terminator is.
char *strrchr(const char *s, int c) {
  const u8 *p = vector_scan::find_last_before_zero<u8>(reinterpret_cast<const u8 *>(s), u32(c));
  return reinterpret_cast<char *>(const_cast<u8 *>(p));
}
#else
char *strrchr(const char *s, int c) { return static_cast<char *>(memrchr(s, c, strlen(s) + 1)); }
#endif

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(512) void *memrchr(const void *s, int c, size_t n) { return kest::memrchr(s, c, n); }
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(1024) char *strrchr(const char *s, int c) { return kest::strrchr(s, c); }
}
KEST_ALIAS(strrchr, rindex);
#endif
