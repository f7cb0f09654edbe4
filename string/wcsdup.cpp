// wcsdup: the copy lives in memory from malloc.
#include "string/string_core.h"

#ifdef KEST_HOST_TEST
#include <stdlib.h>
#else
// The allocator's entry. Weak until the allocator is part of the library, so that libc.so links
// without it; a program that calls wcsdup links malloc in any case.
extern "C" void *malloc(size_t) __attribute__((weak));
#endif

namespace kest {

wchar_t *wcsdup(const wchar_t *s) {
  usize n = wcslen(s) + 1;
  wchar_t *d = static_cast<wchar_t *>(malloc(n * sizeof(wchar_t)));
  return d ? wmemcpy(d, s, n) : nullptr;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" KEST_EXPORT KEST_STRING_SHELL wchar_t *wcsdup(const wchar_t *s) { return kest::wcsdup(s); }
#endif
