// Host tests of the comparison cores: exact results (the difference of the first unequal bytes as
// unsigned values), every relative alignment, every position of the first difference.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include "string/string_core.h"

namespace {

// Checks the comparison functions of namespace kest against slow byte-by-byte references and
// against tables of known results. The sweeps refill both buffers before each case, plant at most
// a few differing bytes, and compare the exact return value, not just its sign. They use ASSERT,
// so the first mismatch ends that test, while the tables use EXPECT and go on to the next row.
// Version comparisons are the exception on exactness: only their sign is checked.
int ref_memcmp(const void *a, const void *b, size_t n) {
  const unsigned char *x = static_cast<const unsigned char *>(a), *y = static_cast<const unsigned char *>(b);
  for (size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return x[i] - y[i];
  return 0;
}

// Both bytes go through unsigned char, so 0x80 against 0x7f gives 1. Testing x alone for zero is
// enough: if only y is zero, the bytes already differ. With SIZE_MAX as the bound it also serves
// as the reference for strcmp.
int ref_strncmp(const char *a, const char *b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = a[i], y = b[i];
    if (x != y || !x) return x - y;
  }
  return 0;
}

TEST(StringCompare, memcmp_every_length_alignment_and_difference) {
  // The 16-byte alignment makes aa and ab the true misalignments of the two blocks. The last byte
  // used is at 7 + 47 = 54, well inside the arrays.
  alignas(16) unsigned char a[128], b[128];
  // Pairs whose order or difference changes if bytes are taken as signed: 0xfe - 0x01 is 253
  // unsigned but -3 signed.
  const unsigned char pairs[][2] = {{'a', 'b'}, {0x80, 0x7f}, {0x00, 0xff}, {0xfe, 0x01}};
  for (unsigned aa = 0; aa < 8; ++aa)
    for (unsigned ab = 0; ab < 8; ++ab)
      for (unsigned n = 0; n < 48; ++n)
        for (unsigned pos = 0; pos <= n; ++pos)
          for (auto &p : pairs) {
            memset(a, 'x', sizeof a);
            memset(b, 'x', sizeof b);
            // pos == n plants nothing, so each length is also tested with equal blocks.
            if (pos < n) {
              a[aa + pos] = p[0];
              b[ab + pos] = p[1];
              // Later differences must not matter.
              if (pos + 1 < n) a[aa + n - 1] = 0xff, b[ab + n - 1] = 0x00;
            }
            ASSERT_EQ(kest::memcmp(a + aa, b + ab, n), ref_memcmp(a + aa, b + ab, n))
                << aa << " " << ab << " " << n << " " << pos;
            // Swapped operands flip the sign and exchange the two alignments, so code that aligns
            // only one operand is tried with each.
            ASSERT_EQ(kest::memcmp(b + ab, a + aa, n), ref_memcmp(b + ab, a + aa, n));
          }
}

TEST(StringCompare, memcmp_reads_only_its_blocks) {
  // Blocks in allocations of exactly n bytes: the address sanitizer reports any read beyond.
  for (size_t n = 0; n < 80; ++n)
    for (size_t pos = 0; pos <= n; ++pos) {
      // malloc(0) may return null, so an empty block gets one byte; the comparison is still called
      // with n = 0.
      unsigned char *a = static_cast<unsigned char *>(malloc(n ? n : 1));
      unsigned char *b = static_cast<unsigned char *>(malloc(n ? n : 1));
      memset(a, 'k', n);
      memset(b, 'k', n);
      if (pos < n) b[pos] = 'l';
      ASSERT_EQ(kest::memcmp(a, b, n), pos < n ? 'k' - 'l' : 0) << n << " " << pos;
      free(a);
      free(b);
    }
}

TEST(StringCompare, strcmp_strncmp_every_alignment_length_and_difference) {
  alignas(16) char a[160], b[160];
  // The last two pairs put a terminator in one string where the other goes on, which must give
  // -'a' or 'a'.
  const unsigned char pairs[][2] = {{'a', 'b'}, {0x80, 0x7f}, {0x01, 0xff}, {0, 'a'}, {'a', 0}};
  for (unsigned aa = 0; aa < 16; ++aa)
    for (unsigned ab = 0; ab < 16; ++ab)
      for (unsigned len = 0; len < 72; ++len)
        for (unsigned pos = 0; pos <= len; pos += (len > 40 ? 7 : 1))
          for (auto &p : pairs) {
            // 0x01 is the filler because a borrow from a zero byte below it can make the
            // subtracting zero test of a whole word take it for zero.
            memset(a, 0x01, sizeof a);
            memset(b, 0x01, sizeof b);
            // Both strings end at len. A planted difference lies at pos < len, so it never
            // overwrites these terminators.
            a[aa + len] = b[ab + len] = 0;
            if (pos < len) {
              a[aa + pos] = char(p[0]);
              b[ab + pos] = char(p[1]);
            }
            const char *x = a + aa, *y = b + ab;
            ASSERT_EQ(kest::strcmp(x, y), ref_strncmp(x, y, SIZE_MAX)) << aa << " " << ab << " " << len << " " << pos;
            ASSERT_EQ(kest::strcmp(y, x), ref_strncmp(y, x, SIZE_MAX));
            // Bounds on each side of the difference: pos leaves it out and pos + 1 takes it in.
            // len stops short of the terminator, len + 9 runs past it, and with SIZE_MAX an end
            // address computed as start plus bound would wrap round.
            for (size_t n : {size_t(0), size_t(1), size_t(pos), size_t(pos + 1), size_t(len), size_t(len + 9), SIZE_MAX})
              ASSERT_EQ(kest::strncmp(x, y, n), ref_strncmp(x, y, n))
                  << aa << " " << ab << " " << len << " " << pos << " n=" << n;
          }
}

TEST(StringCompare, strncmp_stops_at_the_bound_in_unterminated_arrays) {
  // Arrays without a terminator: only n bytes may count.
  alignas(16) char a[64], b[64];
  for (unsigned aa = 0; aa < 8; ++aa)
    for (unsigned ab = 0; ab < 8; ++ab)
      for (unsigned n = 0; n < 40; ++n) {
        memset(a, 'q', sizeof a);
        memset(b, 'q', sizeof b);
        // The first byte past the bound differs, 'A' against 'B'. With n it must not count and the
        // result is 0; with n + 1 it must, and the result is negative.
        a[aa + n] = 'A';
        b[ab + n] = 'B';
        ASSERT_EQ(kest::strncmp(a + aa, b + ab, n), 0);
        ASSERT_LT(kest::strncmp(a + aa, b + ab, n + 1), 0);
      }
}

TEST(StringCompare, table_of_results) {
  struct {
    const char *a, *b;
    int want;
  } cases[] = {
      {"\x80", "\x7f", 1},  // unsigned: 0x80 sorts after 0x7f, difference 1
      {"", "", 0},
      {"a", "", 'a'},
      {"", "a", -'a'},
      {"abc", "abd", -1},
      {"\xff", "\x01", 0xfe},
      {"hello", "hellO", 'o' - 'O'},
  };
  for (auto &c : cases) {
    EXPECT_EQ(kest::strcmp(c.a, c.b), c.want) << c.a << " " << c.b;
    EXPECT_EQ(kest::strncmp(c.a, c.b, 100), c.want);
    // The length is that of the shorter string with its terminator. It reaches the deciding byte
    // without leaving either literal: for "" and "a" it is 1, comparing 0 with 'a'.
    EXPECT_EQ(kest::memcmp(c.a, c.b, strlen(c.a) + 1 < strlen(c.b) + 1 ? strlen(c.a) + 1 : strlen(c.b) + 1),
              c.want);
  }
  EXPECT_EQ(kest::strncmp("abc", "xyz", 0), 0);
  EXPECT_EQ(kest::strncmp("abcX", "abcY", 3), 0);
}

TEST(StringCompare, case_insensitive_results_are_differences_of_lowered_bytes) {
  // Folding must go to lower case: '[' - 'a' is -6, whereas folding to upper case would give '[' -
  // 'A' = 26.
  struct {
    const char *a, *b;
    int want;
  } cases[] = {
      {"HeLLo", "hello", 0},
      {"ABC", "abd", 'c' - 'd'},
      {"[", "a", '[' - 'a'},  // '[' follows 'Z' but is not a letter
      {"Z", "a", 'z' - 'a'},
      {"\xc4", "\xe4", 0xc4 - 0xe4},  // only ASCII letters change
      {"a", "", 'a'},
      {"", "A", -'a'},
  };
  for (auto &c : cases) {
    EXPECT_EQ(kest::strcasecmp(c.a, c.b), c.want) << c.a << " " << c.b;
    EXPECT_EQ(kest::strncasecmp(c.a, c.b, 10), c.want);
  }
  EXPECT_EQ(kest::strncasecmp("abcX", "ABCY", 3), 0);
  EXPECT_EQ(kest::strncasecmp("x", "y", 0), 0);
}

TEST(StringCompare, strverscmp_orders_versions) {
  const char *ordered[] = {"000", "00", "01", "010", "09", "0", "1", "9", "10"};
  const size_t n = sizeof ordered / sizeof *ordered;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) {
      // strverscmp promises only a sign, so the result is reduced to -1, 0 or 1 before it is
      // compared.
      int r = kest::strverscmp(ordered[i], ordered[j]);
      int want = (i > j) - (i < j);
      EXPECT_EQ((r > 0) - (r < 0), want) << ordered[i] << " " << ordered[j];
    }
  // A longer string normally sorts later, as "x01a" after "x01". When the extra character is a
  // digit that continues a run starting with zero, it sorts earlier, as "1.01" before "1.0".
  struct {
    const char *a, *b;
    int sign;
  } cases[] = {
      {"1.01", "1.0", -1},
      {"a", "b", -1},
      {"item9", "item10", -1},
      {"item09", "item10", -1},
      {"file1.txt", "file1.txt", 0},
      {"alpha2", "alpha", 1},
      {"1.2.10", "1.2.9", 1},
      {"x001", "x01", -1},
      {"x01a", "x01", 1},
      {"123", "123a", -1},
      {"abc", "", 1},
  };
  for (auto &c : cases) {
    int r = kest::strverscmp(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
  }
}

TEST(StringCompare, wide_comparisons_are_unsigned_and_clamped) {
  const wchar_t big[] = {wchar_t(0x80000000u), 0}, one[] = {0x31, 0};
  EXPECT_EQ(kest::wcscmp(big, one), 1);
  EXPECT_EQ(kest::wcscmp(one, big), -1);
  EXPECT_EQ(kest::wcsncmp(big, one, 1), 1);
  EXPECT_EQ(kest::wmemcmp(big, one, 1), 1);
  EXPECT_EQ(kest::wmemcmp(one, big, 1), -1);
  EXPECT_EQ(kest::wcscmp(L"abc", L"abc"), 0);
  EXPECT_EQ(kest::wcscmp(L"abc", L"abd"), -1);
  // The terminator meets 'd' here; the wide functions return 1, where the byte versions would
  // return the difference 'd'.
  EXPECT_EQ(kest::wcscmp(L"abcd", L"abc"), 1);
  EXPECT_EQ(kest::wcsncmp(L"abcX", L"abcY", 3), 0);
  EXPECT_EQ(kest::wcsncmp(L"x", L"y", 0), 0);
  EXPECT_EQ(kest::wmemcmp(L"ab\0c", L"ab\0d", 4), -1);  // wmemcmp does not stop at zeros
  EXPECT_EQ(kest::wmemcmp(L"zz", L"aa", 0), 0);
  EXPECT_EQ(kest::wcscasecmp(L"HeLLo", L"hello"), 0);
  EXPECT_EQ(kest::wcscasecmp(L"a", L"B"), -1);
  EXPECT_EQ(kest::wcsncasecmp(L"abcX", L"ABCY", 3), 0);
  // The fourth characters now count: folded, 'x' comes before 'y'. With the bound of 3 above they
  // were never reached.
  EXPECT_EQ(kest::wcsncasecmp(L"abcX", L"ABCY", 4), -1);
}

}  // namespace
