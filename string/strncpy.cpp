// stpncpy, strncpy: copy up to the terminator or n bytes, then zero the rest of the n bytes.
//
// The copy reads the source as stpcpy does (the first 32 bytes unaligned when they lie in its
// current page, then aligned 32-byte blocks), and stops at the terminator or the bound, whichever
// comes first; no block is read past the one that holds either. The zeros are one memset.
#include "string/string_core.h"
#include "string/vector16.h"

namespace kest {

namespace {

// Copies len (0..32) bytes from s to d with at most four possibly overlapping loads and stores.
inline void copy_up_to_32(char *d, const char *s, usize len) {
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
  } else if (len) {
    char a = s[0], b = s[len / 2], c = s[len - 1];
    d[0] = a;
    d[len / 2] = b;
    d[len - 1] = c;
  }
}

// Index of the first zero byte of v0, then v1 (32 if neither has one).
inline usize first_zero(v16 v0, v16 v1) {
  u64 m = nibble_mask(vector_is_zero(v0));
  if (m) return first_marked_nibble(m);
  m = nibble_mask(vector_is_zero(v1));
  return m ? 16 + first_marked_nibble(m) : 32;
}

}  // namespace

KEST_PAGE_SAFE(1024) char *stpncpy(char *__restrict d, const char *__restrict s, usize n) {
  const char *const s0 = s;
  char *const d0 = d;
  usize left = n;  // bytes of the bound from s on
  if (!n) return d;
  if (page_room(s) >= 32) {
    v16 v0 = vector_load_beyond(s), v1 = vector_load_beyond(s + 16);
    usize i = first_zero(v0, v1);
    if (i >= left) i = left;
    if (i < 32 || left == 32) {
      copy_up_to_32(d, s, i);
      memset(d + i, 0, n - i);
      return d + i;
    }
    vector_store(d, v0);
    vector_store(d + 16, v1);
    usize k = 32 - (uptr(s) & 31);
    s += k;
    d += k;
    left -= k;
  } else {
    for (; uptr(s) & 31; ++s, ++d, --left) {
      if (!left) return d;
      if (!(*d = *s)) {
        memset(d, 0, left);
        return d;
      }
    }
  }
  // s is 32-aligned, and every byte before it has been copied.
  usize i;
  for (;;) {
    if (!left) return d;
    v16 v0 = vector_load_beyond(s), v1 = vector_load_beyond(s + 16);
    if (left <= 32 || !vector_min_byte(vector_min(v0, v1))) {
      i = first_zero(v0, v1);
      break;
    }
    vector_store(d, v0);
    vector_store(d + 16, v1);
    s += 32;
    d += 32;
    left -= 32;
  }
  // The copy ends i bytes from s.
  if (i > left) i = left;
  usize len = usize(s - s0) + i;
  char *end = d0 + len;
  if (len >= 32) {
    v16 a = vector_load(s0 + len - 32), b = vector_load(s0 + len - 16);
    vector_store(end - 32, a);
    vector_store(end - 16, b);
  } else {
    copy_up_to_32(d0, s0, len);
  }
  memset(end, 0, n - len);
  return end;
}

char *strncpy(char *__restrict d, const char *__restrict s, usize n) {
  stpncpy(d, s, n);
  return d;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(1024) char *stpncpy(char *__restrict d, const char *__restrict s, size_t n) {
  return kest::stpncpy(d, s, n);
}
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(1024) char *strncpy(char *__restrict d, const char *__restrict s, size_t n) {
  return kest::strncpy(d, s, n);
}
}
#endif
