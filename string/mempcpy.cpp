// mempcpy: memcpy returning the end of the copy.
#include "string/string_core.h"

#ifndef KEST_HOST_TEST
extern "C" KEST_EXPORT void *mempcpy(void *__restrict dst, const void *__restrict src, size_t n) {
  return static_cast<char *>(memcpy(dst, src, n)) + n;
}
#endif
