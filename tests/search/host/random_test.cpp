// Host tests of the generator cores: the random() family for every degree against the rule
// written out plainly, the rand_r step and the 48-bit step against their formulas.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <vector>

#include "search/search_core.h"

namespace {

// The additive generator written out directly from its definition.
struct reference_random {
  // Degree 0 still needs one word, the state of its linear congruential generator.
  std::vector<uint32_t> x;
  int n, i, j;
  reference_random(int degree, uint32_t seed) : x(degree ? degree : 1), n(degree) {
    if (n == 0) {
      x[0] = seed;
      i = j = 0;
      return;
    }
    // Distance between the two indices: 3 for degrees 7 and 31, otherwise 1.
    i = (n == 31 || n == 7) ? 3 : 1;
    j = 0;
    uint64_t v = seed;
    for (int k = 0; k < n; ++k) {
      // Seeding steps a 64-bit generator and keeps the upper half of each value.
      v = v * 6364136223846793005ull + 1;
      x[k] = (uint32_t)(v >> 32);
    }
    // At least one word must be odd: if all were even, their sums would stay even forever.
    x[0] |= 1;
  }
  uint32_t next() {
    if (n == 0) return x[0] = (uint32_t)(((uint64_t)x[0] * 1103515245 + 12345) & 0x7fffffff);
    // The sum wraps modulo 2^32 and replaces x[i]. The shift then drops the lowest bit, leaving a
    // 31-bit result.
    x[i] += x[j];
    uint32_t r = x[i] >> 1;
    i = (i + 1) % n;
    j = (j + 1) % n;
    return r;
  }
};

TEST(RandomCore, every_degree_matches_the_rule) {
  for (int degree : {0, 7, 15, 31, 63})
    for (uint32_t seed : {0u, 1u, 2u, 12345u, 0xffffffffu}) {
      // The words start at buffer + 5, an odd offset that suits the unaligned word type, and 64 of
      // them cover degree 63.
      unsigned char buffer[1 + 4 + 4 * 64];
      kest::random_state s{reinterpret_cast<kest::u32_unaligned *>(buffer + 1 + 4), degree, 0, 0};
      kest::random_seed(s, seed);
      reference_random r(degree, seed);
      for (int k = 0; k < 2000; ++k) {
        uint32_t got = kest::random_next(s);
        ASSERT_EQ(got, r.next()) << "degree " << degree << " seed " << seed << " value " << k;
        ASSERT_LE(got, 0x7fffffffu);
      }
    }
}

TEST(RandomCore, degree_zero_first_value) {
  unsigned char buffer[8];
  kest::random_state s{reinterpret_cast<kest::u32_unaligned *>(buffer + 4), 0, 0, 0};
  kest::random_seed(s, 1);
  // The sum is 1103527590, below 2^31, so the mask removes nothing.
  EXPECT_EQ(kest::random_next(s), (1u * 1103515245u + 12345u) & 0x7fffffffu);
}

TEST(RandomCore, rand_r_is_the_tempered_32_bit_generator) {
  unsigned seed = 1, ref = 1;
  for (int k = 0; k < 10000; ++k) {
    // Only the plain generator value carries over to the next step; the tempering works on the
    // copy x, and seed must equal the untempered ref.
    ref = ref * 1103515245u + 12345u;
    uint32_t x = ref;
    x ^= x >> 11;
    x ^= (x << 7) & 0x9d2c5680u;
    x ^= (x << 15) & 0xefc60000u;
    x ^= x >> 18;
    ASSERT_EQ(kest::rand_r_next(&seed), x / 2);
    ASSERT_EQ(seed, ref);
  }
}

TEST(RandomCore, step48_is_a_times_x_plus_c_modulo_2_to_48) {
  // Both arrays hold the least significant 16 bits first: a is 0x5deece66d and x is
  // 0xabcd1234330e, the starting ref.
  const unsigned short a[3] = {0xe66d, 0xdeec, 0x0005};
  unsigned short x[3] = {0x330e, 0x1234, 0xabcd};
  unsigned __int128 ref = 0xabcd1234330eull;
  for (int k = 0; k < 10000; ++k) {
    ref = (ref * 0x5deece66dull + 0xb) % ((unsigned __int128)1 << 48);
    // The step returns the new value and also stores it back into x, so both are compared.
    uint64_t got = kest::rand48_step(x, a, 0xb);
    ASSERT_EQ(got, (uint64_t)ref);
    ASSERT_EQ(x[0] | (uint64_t)x[1] << 16 | (uint64_t)x[2] << 32, (uint64_t)ref);
    double d = kest::rand48_to_double(got);
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    ASSERT_EQ(d, (double)got / 281474976710656.0);  // exact: 48 bits fit a double
  }
}

}  // namespace
