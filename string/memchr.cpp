// memchr and strnlen: Advanced SIMD over aligned 16-byte blocks (string/vector_scan.h); elsewhere
// (the host test build on other processors) word-at-a-time over aligned words.
#include "string/string_core.h"
#include "string/vector_scan.h"

namespace kest {

#if KEST_VECTOR_SCAN
KEST_PAGE_SAFE(512) void *memchr(const void *src, int c, usize n) {
  return const_cast<u8 *>(vector_scan::find_match<u8>(static_cast<const u8 *>(src), u32(c), n));
}
#else
// Only aligned words that hold at least one byte of the range are read.
KEST_PAGE_SAFE(512) void *memchr(const void *src, int c, usize n) {
  if (n == 0) return nullptr;
  // No object reaches 2^62 bytes: a larger bound (strnlen with SIZE_MAX) cannot be reached before
  // the byte is found, so clamping it keeps the counts below from wrapping.
  if (n > usize(1) << 62) n = usize(1) << 62;
  const u8 *s = static_cast<const u8 *>(src);
  const u8 *p = reinterpret_cast<const u8 *>(align_down(uptr(s), 8));
  const u64 pattern = repeat_byte(u8(c));
  unsigned off = unsigned(uptr(s) & 7);
  usize left = n + off;  // bytes from p to the end of the range
  u64 m = zero_byte_mask((load_aligned_word(p) ^ pattern) | low_bytes(off));
  if (m) {
    unsigned i = first_marked_byte(m);
    return i < left ? const_cast<u8 *>(p + i) : nullptr;
  }
  if (left <= 8) return nullptr;
  p += 8;
  left -= 8;
  // One more word if needed to reach a 16-byte boundary: memchr may not read beyond the match,
  // and the second word of a pair is safe only when both lie in one aligned block.
  if ((uptr(p) & 8) && left >= 16) {
    m = zero_byte_mask(load_aligned_word(p) ^ pattern);
    if (m) return const_cast<u8 *>(p + first_marked_byte(m));
    p += 8;
    left -= 8;
  }
  // Aligned 16-byte blocks while both words lie wholly inside the range.
  while (left >= 16) {
    u64 ma = zero_byte_mask(load_aligned_word(p) ^ pattern);
    u64 mb = zero_byte_mask(load_aligned_word(p + 8) ^ pattern);
    if (ma | mb) {
      if (ma) return const_cast<u8 *>(p + first_marked_byte(ma));
      return const_cast<u8 *>(p + 8 + first_marked_byte(mb));
    }
    p += 16;
    left -= 16;
  }
  // One or two words, the last of them possibly partly beyond the range.
  while (left) {
    m = zero_byte_mask(load_aligned_word(p) ^ pattern);
    if (m) {
      unsigned i = first_marked_byte(m);
      return i < left ? const_cast<u8 *>(p + i) : nullptr;
    }
    if (left <= 8) return nullptr;
    p += 8;
    left -= 8;
  }
  return nullptr;
}
#endif

usize strnlen(const char *s, usize max) {
  const char *z = static_cast<const char *>(memchr(s, 0, max));
  return z ? usize(z - s) : max;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(512) void *memchr(const void *s, int c, size_t n) { return kest::memchr(s, c, n); }
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(1024) size_t strnlen(const char *s, size_t max) { return kest::strnlen(s, max); }
}
#endif
