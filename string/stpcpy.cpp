// stpcpy, strcpy and strcat: 16-byte vectors from the source, 32 bytes per step, stored to the
// destination wherever it lies (the processor stores unaligned vectors at no cost).
//
// The first 32 bytes are read unaligned when they lie in the source's current page, otherwise
// bytes are copied one at a time up to the next 32-byte boundary. From that boundary on the
// source is read in aligned 32-byte blocks, which never cross a page: none is read past the block
// that holds the terminator. The last bytes are copied by one 32-byte (or shorter) copy that ends
// at the terminator and may overlap bytes already stored.
#include "string/string_core.h"
#include "string/vector16.h"

namespace kest {

namespace {

// Copies len (1..32) bytes from s to d with at most four possibly overlapping loads and stores.
inline void copy_small(char *d, const char *s, usize len) {
  if (len >= 16) {
    v16 a = vector_load(s), b = vector_load(s + len - 16);
    vector_store(d, a);
    vector_store(d + len - 16, b);
  } else if (len >= 8) {
    u64 a = load_word(s), b = load_word(s + len - 8);
    store_word(d, a);
    store_word(d + len - 8, b);
  } else if (len >= 4) {
    u32 a, b;
    __builtin_memcpy(&a, s, 4);
    __builtin_memcpy(&b, s + len - 4, 4);
    __builtin_memcpy(d, &a, 4);
    __builtin_memcpy(d + len - 4, &b, 4);
  } else {
    // 1..3: the first, the middle and the last byte.
    char a = s[0], b = s[len / 2], c = s[len - 1];
    d[0] = a;
    d[len / 2] = b;
    d[len - 1] = c;
  }
}

}  // namespace

KEST_PAGE_SAFE(1024) char *stpcpy(char *__restrict d, const char *__restrict s) {
  const char *const s0 = s;
  char *const d0 = d;
  if (page_room(s) >= 32) {
    v16 v0 = vector_load_beyond(s);
    u64 m = nibble_mask(vector_is_zero(v0));
    if (m) {
      usize len = first_marked_nibble(m) + 1;  // with the terminator
      copy_small(d, s, len);
      return d + len - 1;
    }
    v16 v1 = vector_load_beyond(s + 16);
    m = nibble_mask(vector_is_zero(v1));
    if (m) {
      usize len = 16 + first_marked_nibble(m) + 1;
      vector_store(d, v0);
      vector_store(d + len - 16, vector_load(s + len - 16));
      return d + len - 1;
    }
    vector_store(d, v0);
    vector_store(d + 16, v1);
    usize k = 32 - (uptr(s) & 31);
    s += k;
    d += k;
  } else {
    for (; uptr(s) & 31; ++s, ++d)
      if (!(*d = *s)) return d;
  }
  // s is 32-aligned, and every byte before it has been copied. Two blocks per step, each stored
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
  const char *t = s + (m ? first_marked_nibble(m) : 16 + first_marked_nibble(nibble_mask(vector_is_zero(v1))));
  usize len = usize(t - s0) + 1;  // with the terminator
  char *end = d0 + len;
  if (len >= 32) {
    v16 a = vector_load(t + 1 - 32), b = vector_load(t + 1 - 16);
    vector_store(end - 32, a);
    vector_store(end - 16, b);
  } else {
    copy_small(d0, s0, len);
  }
  return end - 1;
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
