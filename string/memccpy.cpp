// memccpy: find the stop byte word-at-a-time, then copy up to it in one block.
#include "string/string_core.h"

namespace kest {

void *memccpy(void *__restrict d, const void *__restrict s, int c, usize n) {
  const u8 *stop = static_cast<const u8 *>(memchr(s, c, n));
  usize len = stop ? usize(stop - static_cast<const u8 *>(s)) + 1 : n;
  memcpy(d, s, len);
  return stop ? static_cast<u8 *>(d) + len : nullptr;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" KEST_EXPORT KEST_STRING_SHELL void *memccpy(void *__restrict d, const void *__restrict s, int c,
                                                       size_t n) {
  return kest::memccpy(d, s, c, n);
}
#endif
