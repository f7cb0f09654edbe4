// drand48, erand48, lrand48, nrand48, mrand48, jrand48, srand48, seed48 and lcong48: the 48-bit
// linear congruential family. The functions without an X argument share one state; those with
// one use the caller's X but the shared multiplier and addend. No lock is taken.
#include "search/search_core.h"

namespace kest {

namespace {

struct rand48_state {
  unsigned short x[3];
  unsigned short a[3];
  unsigned short c;
};

constinit rand48_state shared48 = {{0, 0, 0}, {0xe66d, 0xdeec, 0x0005}, 0xb};

}  // namespace
}  // namespace kest

#ifndef KEST_HOST_TEST
using namespace kest;

extern "C" {

KEST_EXPORT double erand48(unsigned short x[3]) { return rand48_to_double(rand48_step(x, shared48.a, shared48.c)); }
KEST_EXPORT double drand48(void) { return erand48(shared48.x); }

KEST_EXPORT long nrand48(unsigned short x[3]) { return (long)(rand48_step(x, shared48.a, shared48.c) >> 17); }
KEST_EXPORT long lrand48(void) { return nrand48(shared48.x); }

KEST_EXPORT long jrand48(unsigned short x[3]) { return (i32)(u32)(rand48_step(x, shared48.a, shared48.c) >> 16); }
KEST_EXPORT long mrand48(void) { return jrand48(shared48.x); }

KEST_EXPORT unsigned short *seed48(unsigned short x[3]) {
  static unsigned short previous[3];
  __builtin_memcpy(previous, shared48.x, sizeof previous);
  __builtin_memcpy(shared48.x, x, sizeof shared48.x);
  return previous;
}

KEST_EXPORT void srand48(long seed) {
  unsigned short x[3] = {0x330e, (unsigned short)seed, (unsigned short)(seed >> 16)};
  seed48(x);
}

KEST_EXPORT void lcong48(unsigned short p[7]) {
  __builtin_memcpy(shared48.x, p, 3 * sizeof *p);
  __builtin_memcpy(shared48.a, p + 3, 3 * sizeof *p);
  shared48.c = p[6];
}

}
#endif
