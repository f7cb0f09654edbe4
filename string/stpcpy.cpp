// stpcpy, strcpy and strcat: aligned words from the source, stored to the destination wherever it
// lies (the processor stores unaligned words at no cost).
#include "string/string_core.h"

namespace kest {

namespace {

// Stores the low len bytes of v at d (1 <= len <= 8) with at most two possibly overlapping stores.
inline void store_low_bytes(char *d, u64 v, usize len) {
  if (len >= 4) {
    if (len == 8) {
      store_word(d, v);
      return;
    }
    u32 lo = u32(v), hi = u32(v >> (8 * (len - 4)));
    __builtin_memcpy(d, &lo, 4);
    __builtin_memcpy(d + len - 4, &hi, 4);
  } else if (len >= 2) {
    u16 lo = u16(v), hi = u16(v >> (8 * (len - 2)));
    __builtin_memcpy(d, &lo, 2);
    __builtin_memcpy(d + len - 2, &hi, 2);
  } else {
    *d = char(v);
  }
}

}  // namespace

KEST_PAGE_SAFE(512) char *stpcpy(char *__restrict d, const char *__restrict s) {
  const char *p = reinterpret_cast<const char *>(align_down(uptr(s), 8));
  unsigned off = unsigned(uptr(s) & 7);
  u64 w = load_aligned_word(p);
  u64 m = zero_byte_mask(w | low_bytes(off));
  if (m) {
    usize len = first_marked_byte(m) - off + 1;  // with the terminator
    store_low_bytes(d, w >> (8 * off), len);
    return d + len - 1;
  }
  if (off) {
    store_low_bytes(d, w >> (8 * off), 8 - off);
    d += 8 - off;
  } else {
    store_word(d, w);
    d += 8;
  }
  p += 8;
  // Each word without a terminator is stored before the next is read.
  for (;;) {
    w = load_aligned_word(p);
    m = zero_byte_mask(w);
    if (m) break;
    u64 w2 = load_aligned_word(p + 8);
    store_word(d, w);
    m = zero_byte_mask(w2);
    if (m) {
      w = w2;
      d += 8;
      break;
    }
    store_word(d + 8, w2);
    p += 16;
    d += 16;
  }
  usize len = first_marked_byte(m) + 1;
  store_low_bytes(d, w, len);
  return d + len - 1;
}

char *strcpy(char *__restrict d, const char *__restrict s) {
  stpcpy(d, s);
  return d;
}

char *strcat(char *__restrict d, const char *__restrict s) {
  stpcpy(d + strlen(d), s);
  return d;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(512) char *stpcpy(char *__restrict d, const char *__restrict s) { return kest::stpcpy(d, s); }
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(512) char *strcpy(char *__restrict d, const char *__restrict s) { return kest::strcpy(d, s); }
KEST_EXPORT char *strcat(char *__restrict d, const char *__restrict s) { return kest::strcat(d, s); }
}
#endif
