// strchrnul, strchr and index: looking for the byte and for the terminator at once, with Advanced
// SIMD over aligned 16-byte blocks (string/vector_scan.h); elsewhere (the host test build on other
// processors) word-at-a-time over aligned words.
#include "string/string_core.h"
#include "string/vector_scan.h"

namespace kest {

#if KEST_VECTOR_SCAN
// For c = 0 the terminator is the first match.
KEST_PAGE_SAFE(512) char *strchrnul(const char *s, int c) {
  const u8 *p = vector_scan::find_match_or_zero<u8>(reinterpret_cast<const u8 *>(s), u32(c));
  return reinterpret_cast<char *>(const_cast<u8 *>(p));
}
#else
KEST_PAGE_SAFE(512) char *strchrnul(const char *s, int c) {
  const u8 ch = u8(c);
  if (ch == 0) return const_cast<char *>(s) + strlen(s);
  const u64 pattern = repeat_byte(ch);
  const char *p = reinterpret_cast<const char *>(align_down(uptr(s), 8));
  // The bytes before s are forced to 0xff in each test separately: they must match neither the
  // terminator nor the byte (which may itself be 0xff).
  const u64 before = low_bytes(unsigned(uptr(s) & 7));
  u64 w = load_aligned_word(p);
  u64 m = zero_byte_mask(w | before) | zero_byte_mask((w ^ pattern) | before);
  if (m) return const_cast<char *>(p + first_marked_byte(m));
  p += 8;
  if (uptr(p) & 8) {
    w = load_aligned_word(p);
    m = zero_byte_mask(w) | zero_byte_mask(w ^ pattern);
    if (m) return const_cast<char *>(p + first_marked_byte(m));
    p += 8;
  }
  // Aligned 16-byte blocks. The lowest marked byte of either test is the first event.
  for (;;) {
    u64 a = load_aligned_word(p), b = load_aligned_word(p + 8);
    u64 ma = zero_byte_mask(a) | zero_byte_mask(a ^ pattern);
    u64 mb = zero_byte_mask(b) | zero_byte_mask(b ^ pattern);
    if (ma | mb) {
      if (ma) return const_cast<char *>(p + first_marked_byte(ma));
      return const_cast<char *>(p + 8 + first_marked_byte(mb));
    }
    p += 16;
  }
}
#endif

char *strchr(const char *s, int c) {
  char *p = strchrnul(s, c);
  return u8(*p) == u8(c) ? p : nullptr;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(512) char *strchrnul(const char *s, int c) { return kest::strchrnul(s, c); }
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(512) char *strchr(const char *s, int c) { return kest::strchr(s, c); }
}
KEST_ALIAS(strchr, index);
#endif
