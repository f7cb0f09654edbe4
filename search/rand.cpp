// rand, srand and rand_r.
//
// rand is a 64-bit linear congruential generator returning the top 31 bits; it takes no lock (a
// race between threads can only repeat or skip values). rand_r keeps its whole state in the
// caller's 32-bit word and tempers the output.
#include "search/search_core.h"

namespace kest {

namespace {
constinit u64 rand_state = 0;
}  // namespace
}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {

// srand(1) restores the state the program starts with.
KEST_EXPORT void srand(unsigned seed) { kest::rand_state = (kest::u64)seed - 1; }

KEST_EXPORT int rand(void) {
  kest::rand_state = kest::rand_state * 6364136223846793005u + 1;
  return (int)(kest::rand_state >> 33);
}

KEST_EXPORT int rand_r(unsigned *seed) { return (int)kest::rand_r_next(seed); }

}
#endif
