// Host tests of the wide-string cores that copy, measure and fill.
#include <gtest/gtest.h>

#include <string.h>
#include <wchar.h>

#include "string/string_core.h"

namespace {

// Checks the wide copying, filling and length functions of kest against fixed results, using the
// host's wcscmp and wmemcmp to compare contents. The copying tests write into the middle of a
// guarded array and then ask untouched_outside whether anything beyond the expected elements
// changed.
constexpr wchar_t guard = wchar_t(0x5a5a5a5a);

struct guarded {
  wchar_t w[64];
  guarded() {
    for (auto &c : w) c = guard;
  }
  // Element 8 + i, so at least eight guards lie in front of every destination, and different i
  // give different alignments.
  wchar_t *at(unsigned i) { return w + 8 + i; }
  // Every element outside [p, p + n) still holds the guard.
  bool untouched_outside(const wchar_t *p, size_t n) const {
    for (size_t i = 0; i < 64; ++i)
      if ((w + i < p || w + i >= p + n) && w[i] != guard) return false;
    return true;
  }
};

TEST(StringWide, lengths_and_wmemchr) {
  const wchar_t s[] = {L'a', wchar_t(0xffffffffu), L'c', 0, L'x'};
  EXPECT_EQ(kest::wcslen(s), 3u);
  EXPECT_EQ(kest::wcsnlen(s, 2), 2u);
  EXPECT_EQ(kest::wcsnlen(s, 10), 3u);
  EXPECT_EQ(kest::wcsnlen(s, 0), 0u);
  EXPECT_EQ(kest::wcslen(L""), 0u);
  EXPECT_EQ(kest::wmemchr(s, wchar_t(0xffffffffu), 5), s + 1);
  EXPECT_EQ(kest::wmemchr(s, L'x', 5), s + 4);  // not stopped by the zero
  EXPECT_EQ(kest::wmemchr(s, L'x', 4), nullptr);
  EXPECT_EQ(kest::wmemchr(s, L'a', 0), nullptr);
}

TEST(StringWide, copies_and_their_results) {
  guarded g;
  wchar_t *d = g.at(0);
  EXPECT_EQ(kest::wcpcpy(d, L"abc"), d + 3);
  // Three letters and the terminator, four elements in all.
  EXPECT_TRUE(g.untouched_outside(d, 4));
  EXPECT_EQ(kest::wcscpy(d, L"xy"), d);
  EXPECT_EQ(wcscmp(d, L"xy"), 0);
  EXPECT_EQ(kest::wcscat(d, L"zw"), d);
  EXPECT_EQ(wcscmp(d, L"xyzw"), 0);
  EXPECT_EQ(kest::wcsncat(d, L"12345", 2), d);
  EXPECT_EQ(wcscmp(d, L"xyzw12"), 0);
  EXPECT_TRUE(g.untouched_outside(d, 7));
  EXPECT_EQ(kest::wcsncat(d, L"", 3), d);
  EXPECT_EQ(wcscmp(d, L"xyzw12"), 0);
}

TEST(StringWide, bounded_copies_pad_with_zeros) {
  for (size_t n = 0; n < 10; ++n) {
    guarded g;
    wchar_t *d = g.at(1);
    // No terminator is written when n is 4 or less; for n = 6 the four letters are followed by two
    // zeros, and wcpncpy returns the position of the first zero, d + 4.
    size_t copied = n < 4 ? n : 4;
    EXPECT_EQ(kest::wcpncpy(d, L"abcd", n), d + copied) << n;
    EXPECT_EQ(wmemcmp(d, L"abcd", copied), 0);
    for (size_t i = copied; i < n; ++i) EXPECT_EQ(d[i], 0);
    EXPECT_TRUE(g.untouched_outside(d, n));
    guarded h;
    EXPECT_EQ(kest::wcsncpy(h.at(2), L"abcd", n), h.at(2));
    EXPECT_TRUE(h.untouched_outside(h.at(2), n));
  }
}

TEST(StringWide, wmemcpy_wmemmove_wmemset) {
  guarded g;
  wchar_t *d = g.at(0);
  const wchar_t src[] = L"0123456789";
  EXPECT_EQ(kest::wmemcpy(d, src, 10), d);
  EXPECT_EQ(wmemcmp(d, src, 10), 0);
  EXPECT_TRUE(g.untouched_outside(d, 10));
  // Overlap both ways.
  EXPECT_EQ(kest::wmemmove(d + 2, d, 8), d + 2);
  // The target began inside the source, so copying upwards from the front would have repeated 01
  // all along. The next move takes elements 3 to 9 down to the front and leaves the old tail 567.
  EXPECT_EQ(wmemcmp(d, L"0101234567", 10), 0);
  EXPECT_EQ(kest::wmemmove(d, d + 3, 7), d);
  EXPECT_EQ(wmemcmp(d, L"1234567567", 10), 0);
  EXPECT_EQ(kest::wmemset(d, wchar_t(0x80000000u), 5), d);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d[i], wchar_t(0x80000000u));
  EXPECT_EQ(d[5], L'6');
  EXPECT_EQ(kest::wmemset(d, L'q', 0), d);
  EXPECT_TRUE(g.untouched_outside(d, 10));
}

}  // namespace
