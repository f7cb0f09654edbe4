// bcopy: memmove with the source first.
#include "string/string_core.h"

#ifndef KEST_HOST_TEST
extern "C" KEST_EXPORT void bcopy(const void *src, void *dst, size_t n) { memmove(dst, src, n); }
#endif
