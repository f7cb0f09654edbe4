// Minimal memcpy, memmove, memset, memcmp and strlen: the compiler emits calls to these for copies,
// clears and length loops, so they must exist from the first link on.
#include "support/export.h"
#include "support/types.h"

using kest::u8;
using kest::usize;

extern "C" {

KEST_EXPORT void *memcpy(void *__restrict dst, const void *__restrict src, usize n) {
  u8 *d = static_cast<u8 *>(dst);
  const u8 *s = static_cast<const u8 *>(src);
  for (usize i = 0; i < n; ++i) d[i] = s[i];
  return dst;
}

KEST_EXPORT void *memmove(void *dst, const void *src, usize n) {
  u8 *d = static_cast<u8 *>(dst);
  const u8 *s = static_cast<const u8 *>(src);
  if (d < s) {
    for (usize i = 0; i < n; ++i) d[i] = s[i];
  } else {
    for (usize i = n; i > 0; --i) d[i - 1] = s[i - 1];
  }
  return dst;
}

KEST_EXPORT void *memset(void *dst, int c, usize n) {
  u8 *d = static_cast<u8 *>(dst);
  for (usize i = 0; i < n; ++i) d[i] = (u8)c;
  return dst;
}

KEST_EXPORT int memcmp(const void *a, const void *b, usize n) {
  const u8 *x = static_cast<const u8 *>(a), *y = static_cast<const u8 *>(b);
  for (usize i = 0; i < n; ++i)
    if (x[i] != y[i]) return x[i] - y[i];
  return 0;
}

KEST_EXPORT usize strlen(const char *s) {
  usize n = 0;
  while (s[n]) ++n;
  return n;
}

}
