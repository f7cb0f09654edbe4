// bzero and explicit_bzero: memset with zero.
#include "string/string_core.h"

#ifndef KEST_HOST_TEST
extern "C" {

KEST_EXPORT void bzero(void *p, size_t n) { memset(p, 0, n); }

// A real call into memset followed by a barrier that claims to read the memory: neither the
// caller's compiler nor this one may drop the stores as dead.
KEST_EXPORT void explicit_bzero(void *p, size_t n) {
  memset(p, 0, n);
  __asm__ __volatile__("" : : "r"(p) : "memory");
}

}
#endif
