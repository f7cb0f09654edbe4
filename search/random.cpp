// random, srandom, initstate and setstate: additive feedback generators over a state of 0, 7,
// 15, 31 or 63 words chosen by the size of the caller's buffer.
//
// The word before the state proper is the buffer's save slot: when the generator switches away
// from a buffer it records the degree and both taps there (n << 16 | i << 8 | j), which is what
// lets setstate resume it exactly.
#include "search/search_core.h"

namespace kest {

namespace {

constexpr u64 seed_multiplier = 6364136223846793005u;

// The seeding for a degree n > 0, usable at compile time.
constexpr void fill_state(u32_unaligned *x, int n, u32 seed) {
  u64 v = seed;
  for (int k = 0; k < n; ++k) {
    v = v * seed_multiplier + 1;
    x[k] = (u32)(v >> 32);
  }
  x[0] |= 1;
}

struct default_buffer {
  u32 words[32];
};

// The default state: the save slot, then the 31 words srandom(1) gives.
constexpr default_buffer make_default_buffer() {
  default_buffer b{};
  fill_state(b.words + 1, 31, 1);
  return b;
}

}  // namespace

void random_seed(random_state &s, u32 seed) {
  if (s.n == 0) {
    s.x[0] = seed;
    return;
  }
  s.i = s.n == 31 || s.n == 7 ? 3 : 1;
  s.j = 0;
  fill_state(s.x, s.n, seed);
}

u32 random_next(random_state &s) {
  if (s.n == 0) return s.x[0] = (s.x[0] * 1103515245u + 12345u) & 0x7fffffff;
  s.x[s.i] += s.x[s.j];
  u32 result = s.x[s.i] >> 1;
  if (++s.i == s.n) s.i = 0;
  if (++s.j == s.n) s.j = 0;
  return result;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
namespace kest {

constinit internal_lock random_lock = 0;

namespace {

constinit default_buffer default_state = make_default_buffer();
constinit random_state generator = {default_state.words + 1, 31, 3, 0};

u32_unaligned *save_slot() { return generator.x - 1; }

void save_position() { *save_slot() = (u32)(generator.n << 16 | generator.i << 8 | generator.j); }

}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT long random(void) {
  lock_guard g(random_lock);
  return random_next(generator);
}

KEST_EXPORT void srandom(unsigned seed) {
  lock_guard g(random_lock);
  random_seed(generator, seed);
}

KEST_EXPORT char *initstate(unsigned seed, char *state, size_t size) {
  if (size < 8) return nullptr;
  lock_guard g(random_lock);
  save_position();
  char *old = reinterpret_cast<char *>(save_slot());
  generator.n = size < 32 ? 0 : size < 64 ? 7 : size < 128 ? 15 : size < 256 ? 31 : 63;
  generator.x = reinterpret_cast<u32_unaligned *>(state + 4);
  random_seed(generator, seed);
  save_position();
  return old;
}

KEST_EXPORT char *setstate(char *state) {
  lock_guard g(random_lock);
  save_position();
  char *old = reinterpret_cast<char *>(save_slot());
  generator.x = reinterpret_cast<u32_unaligned *>(state + 4);
  u32 saved = *(generator.x - 1);
  generator.j = (int)(saved & 0xff);
  generator.i = (int)(saved >> 8 & 0xff);
  generator.n = (int)(saved >> 16);
  return old;
}

}
#endif
