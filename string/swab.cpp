// swab: swaps the bytes of each pair; a final odd byte is not copied.
#include "string/string_core.h"

namespace kest {

void swab(const void *__restrict src, void *__restrict dst, isize n) {
  const u8 *s = static_cast<const u8 *>(src);
  u8 *d = static_cast<u8 *>(dst);
  for (; n > 1; n -= 2, s += 2, d += 2) {
    u8 a = s[0], b = s[1];
    d[0] = b;
    d[1] = a;
  }
}

}  // namespace kest

#ifndef KEST_HOST_TEST
#include <unistd.h>
extern "C" KEST_EXPORT KEST_STRING_SHELL void swab(const void *__restrict s, void *__restrict d, ssize_t n) {
  kest::swab(s, d, n);
}
#endif
