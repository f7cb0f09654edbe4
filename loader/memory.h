// Byte and string helpers of the loader. The loader runs before the library's own calls are bound
// and while those bindings are rewritten (a program may supply memcpy or strlen itself, and its
// versions are not usable before the program is relocated), so none of these may become a call to
// the exported string functions: the empty asm makes the loop index opaque to the compiler, which
// then cannot recognise the loops as memcpy, memset or strlen.
#pragma once

#include "support/types.h"

namespace kest::ldmem {

inline void opaque(usize &i) { __asm__("" : "+r"(i)); }

inline void copy(void *dst, const void *src, usize n) {
  u8 *d = static_cast<u8 *>(dst);
  const u8 *s = static_cast<const u8 *>(src);
  usize i = 0;
  if ((((uptr)d | (uptr)s) & 7) == 0)
    for (; i + 8 <= n; i += 8, opaque(i)) *(u64 *)(d + i) = *(const u64 *)(s + i);
  for (; i < n; ++i, opaque(i)) d[i] = s[i];
}

inline void zero(void *dst, usize n) {
  u8 *d = static_cast<u8 *>(dst);
  usize i = 0;
  if (((uptr)d & 7) == 0)
    for (; i + 8 <= n; i += 8, opaque(i)) *(u64 *)(d + i) = 0;
  for (; i < n; ++i, opaque(i)) d[i] = 0;
}

inline usize length(const char *s) {
  usize n = 0;
  for (; s[n]; ++n, opaque(n)) {}
  return n;
}

inline bool equal(const char *a, const char *b) {
  for (; *a && *a == *b; ++a, ++b) {}
  return *a == *b;
}

inline bool equal_n(const char *a, const char *b, usize n) {
  for (usize i = 0; i < n; ++i, opaque(i))
    if (a[i] != b[i]) return false;
  return true;
}

inline bool starts_with(const char *s, const char *prefix) {
  for (; *prefix; ++s, ++prefix)
    if (*s != *prefix) return false;
  return true;
}

// The part after the last '/', or the whole string.
inline const char *base_name(const char *s) {
  const char *p = s;
  for (; *s; ++s)
    if (*s == '/') p = s + 1;
  return p;
}

}  // namespace kest::ldmem
