// Host tests of the copying cores: exact bytes written (guard bytes around every destination),
// return values, every alignment of source and destination.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include "string/string_core.h"

namespace {

// Runs the copying functions of namespace kest into buffers filled beforehand with this value,
// then checks the return value, the bytes copied and that nothing else changed. A guarded object
// does the filling, hands out a destination at a chosen offset, and afterwards scans its whole
// array for changes outside the expected span. The sweeps build a new object for each call,
// because bytes left by an earlier call would count as stray writes. The concatenation test reuses
// one object and widens the span as the string grows.
constexpr unsigned char guard = 0xa5;

// A destination buffer with guard bytes on both sides.
struct guarded {
  // The alignment makes the offset given to at() the true misalignment, as 64 is a multiple of 16.
  // The largest use ends at 64 + 15 + 140 = 219, which leaves guard bytes on both sides.
  alignas(16) unsigned char bytes[512];
  guarded() { memset(bytes, guard, sizeof bytes); }
  char *at(unsigned offset) { return reinterpret_cast<char *>(bytes + 64 + offset); }
  // Every byte outside [p, p + n) still holds the guard.
  bool untouched_outside(const char *p, size_t n) const {
    const unsigned char *q = reinterpret_cast<const unsigned char *>(p);
    for (size_t i = 0; i < sizeof bytes; ++i) {
      const unsigned char *b = bytes + i;
      // The span is half open. With n = 0 no byte is exempt, so the whole array must still hold
      // the guard.
      if ((b < q || b >= q + n) && *b != guard) return false;
    }
    return true;
  }
};

// A source string of len bytes: distinct non-zero values, including 0x80 and 0xff.
void make_source(char *s, size_t len) {
  // The remainder is 0 to 254, so adding 1 never gives a zero that would end the string early. i =
  // 0 gives 0x70 + 1 = 113 and i = 1 gives 150. As 37 and 255 share no factor, values repeat only
  // after 255 bytes, and a byte copied from the wrong place shows up.
  for (size_t i = 0; i < len; ++i) s[i] = char(1 + (i * 37 + 0x70) % 255);
  s[len] = 0;
}

TEST(StringCopy, stpcpy_strcpy_every_alignment_and_length) {
  alignas(16) char src[300];
  for (unsigned as = 0; as < 16; ++as)
    for (unsigned ad = 0; ad < 16; ++ad)
      for (unsigned len = 0; len < 140; ++len) {
        make_source(src + as, len);
        guarded g;
        char *d = g.at(ad);
        // stpcpy returns the address of the terminator it wrote, not the start of the destination.
        ASSERT_EQ(kest::stpcpy(d, src + as), d + len) << as << " " << ad << " " << len;
        ASSERT_EQ(memcmp(d, src + as, len + 1), 0);
        ASSERT_TRUE(g.untouched_outside(d, len + 1)) << as << " " << ad << " " << len;
        // strcpy gets its own buffer, since g already holds the right bytes and would hide a copy
        // that did nothing.
        guarded h;
        ASSERT_EQ(kest::strcpy(h.at(ad), src + as), h.at(ad));
        ASSERT_TRUE(h.untouched_outside(h.at(ad), len + 1));
      }
}

TEST(StringCopy, strcat_and_strncat) {
  guarded g;
  char *d = g.at(3);
  strcpy(d, "abc");
  EXPECT_EQ(kest::strcat(d, "defg"), d);
  EXPECT_STREQ(d, "abcdefg");
  EXPECT_TRUE(g.untouched_outside(d, 8));
  EXPECT_EQ(kest::strncat(d, "hijkl", 2), d);
  EXPECT_STREQ(d, "abcdefghi");
  EXPECT_TRUE(g.untouched_outside(d, 10));
  // A bound above the source length stops at the terminator and pads nothing, unlike strncpy: 11
  // characters and a terminator make the 12 bytes checked below.
  EXPECT_EQ(kest::strncat(d, "xy", 10), d);
  EXPECT_STREQ(d, "abcdefghixy");
  EXPECT_TRUE(g.untouched_outside(d, 12));
  EXPECT_EQ(kest::strncat(d, "zzz", 0), d);  // still terminated, nothing appended
  EXPECT_STREQ(d, "abcdefghixy");
  // strncat reads at most n bytes: the source needs no terminator.
  const char unterminated[3] = {'p', 'q', 'r'};
  kest::strncat(d, unterminated, 3);
  EXPECT_STREQ(d, "abcdefghixypqr");
}

TEST(StringCopy, stpncpy_strncpy_pad_with_zeros) {
  alignas(16) char src[80];
  for (unsigned len = 0; len < 40; ++len)
    for (unsigned n = 0; n < 50; ++n) {
      make_source(src, len);
      guarded g;
      char *d = g.at(1);
      // For len = 3, n = 5 three bytes are copied, two zeros follow and the result is d + 3. For
      // len = 5, n = 3 the result is also d + 3, with no terminator written.
      size_t copied = len < n ? len : n;
      ASSERT_EQ(kest::stpncpy(d, src, n), d + copied) << len << " " << n;
      ASSERT_EQ(memcmp(d, src, copied), 0);
      for (size_t i = copied; i < n; ++i) ASSERT_EQ(d[i], 0);
      ASSERT_TRUE(g.untouched_outside(d, n));
      guarded h;
      ASSERT_EQ(kest::strncpy(h.at(5), src, n), h.at(5));
      ASSERT_TRUE(h.untouched_outside(h.at(5), n));
    }
}

TEST(StringCopy, strlcpy_strlcat_table) {
  // want_ret is the smaller of size and the old length, plus the source length: size 4 gives 3 + 3
  // = 6, size 0 gives 0 + 3 = 3. A result of size or more means the text did not fit.
  struct {
    const char *dst_before;  // nullptr: no terminator within size
    const char *src;
    size_t size;
    size_t want_ret;
    const char *dst_after;
  } cat_cases[] = {
      {"abc", "def", 10, 6, "abcdef"},
      {"abc", "def", 6, 6, "abcde"},
      {"abc", "def", 4, 6, "abc"},
      {"abc", "def", 3, 6, nullptr},  // no terminator within size: returns size + strlen(src)
      {"abc", "def", 0, 3, nullptr},
      {"", "xyz", 2, 3, "x"},
  };
  for (auto &c : cat_cases) {
    guarded g;
    char *d = g.at(0);
    // strcpy needs a real string, so dst_before is set in every row. The rows without a terminator
    // in reach get there by size: "abc" ends at index 3, outside a size of 3 or 0.
    strcpy(d, c.dst_before);
    EXPECT_EQ(kest::strlcat(d, c.src, c.size), c.want_ret) << c.dst_before << " " << c.src << " " << c.size;
    if (c.dst_after)
      EXPECT_STREQ(d, c.dst_after);
    else
      EXPECT_STREQ(d, c.dst_before);  // unchanged
  }
  for (size_t size = 0; size < 12; ++size) {
    guarded g;
    char *d = g.at(7);
    EXPECT_EQ(kest::strlcpy(d, "hello", size), 5u);
    if (size == 0) {
      EXPECT_TRUE(g.untouched_outside(d, 0));  // size 0 writes nothing
    } else {
      // At most size - 1 characters fit before the terminator: size 3 gives k = 2, and sizes from
      // 6 up give 5. The guard check then shows that nothing is written after the terminator.
      size_t k = size - 1 < 5 ? size - 1 : 5;
      EXPECT_EQ(memcmp(d, "hello", k), 0);
      EXPECT_EQ(d[k], 0);
      EXPECT_TRUE(g.untouched_outside(d, k + 1));
    }
  }
}

TEST(StringCopy, memccpy_stops_after_the_byte) {
  alignas(16) char src[100];
  for (unsigned n = 0; n < 40; ++n)
    for (unsigned pos = 0; pos < 45; ++pos) {
      memset(src, 'm', sizeof src);
      // 0xc3 is negative where char is signed, so a match depends on comparing as unsigned char.
      // It occurs once, and pos >= n puts it out of range.
      src[pos] = char(0xc3);
      guarded g;
      char *d = g.at(3);
      void *r = kest::memccpy(d, src, 0xc3, n);
      if (pos < n) {
        ASSERT_EQ(r, d + pos + 1);
        ASSERT_TRUE(g.untouched_outside(d, pos + 1));
        ASSERT_EQ(memcmp(d, src, pos + 1), 0);
      } else {
        ASSERT_EQ(r, nullptr);
        ASSERT_TRUE(g.untouched_outside(d, n));
        ASSERT_EQ(memcmp(d, src, n), 0);
      }
    }
  char z[4] = "ab";
  char out[4] = "xyz";
  EXPECT_EQ(kest::memccpy(out, z, 0x100 + 'b', 4), out + 2);  // the byte is c as unsigned char
}

TEST(StringCopy, swab_swaps_pairs_and_leaves_an_odd_byte) {
  const char src[] = "abcdefg";
  for (int n = -1; n <= 7; ++n) {
    guarded g;
    char *d = g.at(0);
    kest::swab(src, d, n);
    // Clearing the lowest bit drops an odd last byte, so 7 gives 6; -1, 0 and 1 give 0. In the
    // loop, i ^ 1 is the other index of each pair: 0 and 1, 2 and 3.
    int done = n > 1 ? n & ~1 : 0;
    for (int i = 0; i < done; ++i) ASSERT_EQ(d[i], src[i ^ 1]) << n << " " << i;
    ASSERT_TRUE(g.untouched_outside(d, size_t(done))) << n;
  }
}

TEST(StringCopy, strdup_strndup_wcsdup) {
  char *p = kest::strdup("duplicate me");
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "duplicate me");
  // The copies are released with the C library's free, so the functions under test have to
  // allocate from the same heap.
  free(p);
  p = kest::strndup("abcdef", 3);
  EXPECT_STREQ(p, "abc");
  free(p);
  p = kest::strndup("ab", 10);
  EXPECT_STREQ(p, "ab");
  free(p);
  const char unterminated[4] = {'w', 'x', 'y', 'z'};
  // The array has no terminator, so strndup must stop reading at 4 bytes and add the terminator
  // itself.
  p = kest::strndup(unterminated, 4);
  EXPECT_STREQ(p, "wxyz");
  free(p);
  wchar_t *w = kest::wcsdup(L"wide \x263a");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(wcscmp(w, L"wide \x263a"), 0);
  free(w);
}

}  // namespace
