// Host tests of the smoothsort core: results against std::sort for many input shapes, sizes and
// element widths (below and above the 256-byte move buffer), comparison counts (linear on sorted
// input, n log n at worst), and safety under comparators that do not define an order.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "search/search_core.h"

namespace {

using kest::smoothsort;

enum class shape { random, sorted, reversed, organ_pipe, all_equal, few_distinct, sawtooth };
constexpr shape all_shapes[] = {shape::random,    shape::sorted,       shape::reversed, shape::organ_pipe,
                                shape::all_equal, shape::few_distinct, shape::sawtooth};

uint64_t key_at(shape s, size_t i, size_t n, std::mt19937_64 &rng) {
  switch (s) {
    case shape::random: return rng();
    case shape::sorted: return i;
    case shape::reversed: return n - i;
    case shape::organ_pipe: return i < n / 2 ? i : n - i;
    case shape::all_equal: return 7;
    case shape::few_distinct: return rng() % 4;
    case shape::sawtooth: return i % 17;
  }
  return 0;
}

// An element of `width` bytes that depends only on its key, with the key's bytes first (most
// significant first), so that memcmp orders elements by key and equal keys give equal elements.
void make_element(unsigned char *e, size_t width, uint64_t key) {
  for (size_t b = 0; b < width; ++b) {
    size_t shift = b < 8 ? 56 - 8 * b : 0;
    e[b] = b < 8 ? (unsigned char)(key >> shift) : (unsigned char)(key * 31 + b);
  }
}

struct counting {
  size_t width;
  const unsigned char *lo, *hi;  // the array, for checking the pointers cmp receives
  unsigned long calls;
  bool stray;
};

int compare_bytes(const void *a, const void *b, void *arg) {
  auto *c = static_cast<counting *>(arg);
  ++c->calls;
  auto *x = static_cast<const unsigned char *>(a), *y = static_cast<const unsigned char *>(b);
  if (x < c->lo || x >= c->hi || (size_t)(x - c->lo) % c->width || y < c->lo || y >= c->hi ||
      (size_t)(y - c->lo) % c->width)
    c->stray = true;
  return memcmp(a, b, c->width);
}

constexpr size_t guard = 64;
constexpr unsigned char guard_byte = 0xa5;

// Sorts n elements of one shape and width, checking the result against std::sort and the guards
// around the array. Returns the number of comparisons.
unsigned long sort_and_check(shape s, size_t n, size_t width, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<unsigned char> buffer(n * width + 2 * guard, guard_byte);
  unsigned char *a = buffer.data() + guard;
  std::vector<uint64_t> keys(n);
  for (size_t i = 0; i < n; ++i) {
    uint64_t k = key_at(s, i, n, rng);
    // Narrow elements hold only the key's top bytes: keep keys within what they can hold.
    if (width < 8) k <<= 8 * (8 - width);
    keys[i] = k;
    make_element(a + i * width, width, k);
  }
  counting c{width, a, a + n * width, 0, false};
  smoothsort(a, n, width, compare_bytes, &c);
  EXPECT_FALSE(c.stray) << "comparison outside the array's elements";
  std::sort(keys.begin(), keys.end());
  std::vector<unsigned char> expected(width);
  for (size_t i = 0; i < n; ++i) {
    make_element(expected.data(), width, keys[i]);
    if (memcmp(expected.data(), a + i * width, width) != 0) {
      ADD_FAILURE() << "element " << i << " of " << n << " (width " << width << ", shape " << int(s) << ")";
      break;
    }
  }
  for (size_t g = 0; g < guard; ++g) {
    EXPECT_EQ(buffer[g], guard_byte);
    EXPECT_EQ(buffer[guard + n * width + g], guard_byte);
  }
  return c.calls;
}

TEST(Smoothsort, matches_reference_for_every_shape_size_and_width) {
  const size_t widths[] = {1, 2, 3, 4, 5, 7, 8, 12, 16, 24, 64, 100, 255, 256, 257, 300, 513, 1000};
  const size_t sizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 15, 16, 17, 31, 32, 33, 100, 255, 1000, 4097};
  uint64_t seed = 1;
  for (size_t w : widths)
    for (size_t n : sizes) {
      if (n * w > (1u << 21)) continue;
      for (shape s : all_shapes) sort_and_check(s, n, w, seed++);
    }
}

TEST(Smoothsort, large_arrays_of_words) {
  for (shape s : all_shapes) {
    sort_and_check(s, 200000, 4, 100 + int(s));
    sort_and_check(s, 100000, 8, 200 + int(s));
  }
}

TEST(Smoothsort, zero_or_one_element_makes_no_comparison) {
  EXPECT_EQ(sort_and_check(shape::random, 0, 8, 1), 0u);
  EXPECT_EQ(sort_and_check(shape::random, 1, 8, 1), 0u);
  EXPECT_EQ(sort_and_check(shape::random, 1, 300, 1), 0u);
}

TEST(Smoothsort, linear_on_sorted_input) {
  for (size_t n : {10u, 1000u, 100000u, 1000000u}) {
    unsigned long calls = sort_and_check(shape::sorted, n, 4, 5);
    EXPECT_LE(calls, 2 * n) << n;
    calls = sort_and_check(shape::all_equal, n, 4, 5);
    EXPECT_LE(calls, 2 * n) << n;
  }
}

TEST(Smoothsort, n_log_n_at_worst) {
  for (size_t n : {1000u, 30000u, 300000u})
    for (shape s : all_shapes) {
      unsigned long calls = sort_and_check(s, n, 4, 9);
      EXPECT_LE((double)calls, 3.0 * n * std::log2((double)n)) << n << " shape " << int(s);
    }
}

// Comparators that define no order: whatever they answer, the sort moves only whole elements
// inside the array, so the result is a permutation of the input and the guards stay intact.
struct chaotic {
  std::mt19937 rng;
  int mode;
  size_t width;
  const unsigned char *lo, *hi;
  bool stray;
};

int compare_chaotic(const void *a, const void *b, void *arg) {
  auto *c = static_cast<chaotic *>(arg);
  auto *x = static_cast<const unsigned char *>(a), *y = static_cast<const unsigned char *>(b);
  if (x < c->lo || x >= c->hi || y < c->lo || y >= c->hi) c->stray = true;
  switch (c->mode) {
    case 0: return (int)(c->rng() % 3) - 1;
    case 1: return 1;
    case 2: return -1;
    case 3: return 0;
    default: return a == b ? 0 : 1;  // every other element "greater"
  }
}

TEST(Smoothsort, inconsistent_comparators_stay_inside_the_array) {
  for (int mode = 0; mode < 5; ++mode)
    for (size_t width : {1u, 4u, 8u, 24u, 300u})
      for (size_t n : {2u, 3u, 10u, 100u, 3000u}) {
        std::vector<unsigned char> buffer(n * width + 2 * guard, guard_byte);
        unsigned char *a = buffer.data() + guard;
        std::vector<std::vector<unsigned char>> before;
        for (size_t i = 0; i < n; ++i) {
          make_element(a + i * width, width, i * 0x0101010101010101u + 1);
          before.emplace_back(a + i * width, a + (i + 1) * width);
        }
        chaotic c{std::mt19937(mode * 1000 + n), mode, width, a, a + n * width, false};
        smoothsort(a, n, width, compare_chaotic, &c);
        EXPECT_FALSE(c.stray);
        for (size_t g = 0; g < guard; ++g) {
          ASSERT_EQ(buffer[g], guard_byte);
          ASSERT_EQ(buffer[guard + n * width + g], guard_byte);
        }
        std::vector<std::vector<unsigned char>> after;
        for (size_t i = 0; i < n; ++i) after.emplace_back(a + i * width, a + (i + 1) * width);
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(before, after) << "mode " << mode << " width " << width << " n " << n;
      }
}

}  // namespace
