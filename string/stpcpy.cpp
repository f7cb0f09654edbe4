// stpcpy, strcpy and strcat: 16-byte vectors from the source, 32 bytes per step, stored to the
// destination wherever it lies (the processor stores unaligned vectors at no cost).
//
// The first 48 bytes are read unaligned when they lie in the source's current page, otherwise
// bytes are copied one at a time up to a 32-byte boundary. From that boundary on the source is
// read in aligned 32-byte blocks, which never cross a page: none is read past the block that
// holds the terminator. The last bytes are copied by one 32-byte copy that ends at the terminator
// and may overlap bytes already stored (at least 32 bytes precede the aligned blocks).
#include "string/string_core.h"
#include "string/vector16.h"

namespace kest {

namespace {

// The string at s ends at byte i (0..15) of v0, its first 16 bytes: copies it to d.
inline char *copy_first_vector(char *d, const char *s, v16 v0, unsigned i) {
  if (i >= 7) {
    if (i == 15) {
      vector_store(d, v0);
    } else {
      store_word(d, vector_low_word(v0));
      store_word(d + i - 7, load_word(s + i - 7));
    }
  } else if (i >= 3) {
    u32 lo = u32(vector_low_word(v0)), hi;
    __builtin_memcpy(&hi, s + i - 3, 4);
    __builtin_memcpy(d, &lo, 4);
    __builtin_memcpy(d + i - 3, &hi, 4);
  } else {
    if (i) {
      u16 lo = u16(vector_low_word(v0));
      __builtin_memcpy(d, &lo, 2);
    }
    d[i] = 0;
  }
  return d + i;
}

}  // namespace

KEST_PAGE_SAFE(1024) char *stpcpy(char *__restrict d, const char *__restrict s) {
  const char *const s0 = s;
  if ((uptr(s) & 4095) <= 4096 - 48) {
    // The first 48 bytes lie in the source's current page.
    v16 v0 = vector_load_beyond(s);
    u64 m = nibble_mask(vector_is_zero(v0));
    if (m) return copy_first_vector(d, s, v0, first_marked_nibble(m));
    v16 v1 = vector_load_beyond(s + 16);
    m = nibble_mask(vector_is_zero(v1));
    if (m) {
      usize len = 16 + first_marked_nibble(m) + 1;
      vector_store(d, v0);
      vector_store(d + len - 16, vector_load(s + len - 16));
      return d + len - 1;
    }
    v16 v2 = vector_load_beyond(s + 32);
    m = nibble_mask(vector_is_zero(v2));
    vector_store(d, v0);
    vector_store(d + 16, v1);
    if (m) {
      // The last 32 bytes, up to the terminator at s + i.
      usize i = 32 + first_marked_nibble(m);
      v16 a = vector_load(s + i - 31), b = vector_load(s + i - 15);
      vector_store(d + i - 31, a);
      vector_store(d + i - 15, b);
      return d + i;
    }
    const char *next = reinterpret_cast<const char *>(align_down(uptr(s) + 32, 32));
    d += next - s;
    s = next;
  } else {
    // Near the end of the page: single bytes up to a 32-byte boundary at least 32 bytes on.
    for (; (uptr(s) & 31) || s - s0 < 32; ++s, ++d)
      if (!(*d = *s)) return d;
  }
  // s is 32-aligned, at least 32 bytes past s0, and every byte before it has been copied. Two blocks per step, each stored
  // once it is known to hold no terminator.
  v16 v0, v1;
  for (;;) {
    v0 = vector_load_beyond(s);
    v1 = vector_load_beyond(s + 16);
    if (!vector_min_byte(vector_min(v0, v1))) break;
    v16 w0 = vector_load_beyond(s + 32), w1 = vector_load_beyond(s + 48);
    vector_store(d, v0);
    vector_store(d + 16, v1);
    s += 32;
    d += 32;
    v0 = w0;
    v1 = w1;
    if (!vector_min_byte(vector_min(v0, v1))) break;
    vector_store(d, v0);
    vector_store(d + 16, v1);
    s += 32;
    d += 32;
  }
  u64 m = nibble_mask(vector_is_zero(v0));
  usize i = m ? first_marked_nibble(m) : 16 + first_marked_nibble(nibble_mask(vector_is_zero(v1)));
  // The last 32 bytes, up to the terminator at s + i.
  v16 a = vector_load(s + i - 31), b = vector_load(s + i - 15);
  vector_store(d + i - 31, a);
  vector_store(d + i - 15, b);
  return d + i;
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
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(1024) char *stpcpy(char *__restrict d, const char *__restrict s) { return kest::stpcpy(d, s); }
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(1024) char *strcpy(char *__restrict d, const char *__restrict s) { return kest::strcpy(d, s); }
KEST_EXPORT char *strcat(char *__restrict d, const char *__restrict s) { return kest::strcat(d, s); }
}
#endif
