// Host tests of the scanning cores (strlen, strnlen, memchr, memrchr, strchr, strchrnul, strrchr),
// under the sanitizers: every alignment, every length up to a few words, every position of the
// byte looked for, and strings that end just before an inaccessible page.
#include <gtest/gtest.h>

#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "string/string_core.h"

namespace {

// Simple reference versions.
const void *ref_memchr(const void *s, int c, size_t n) {
  const unsigned char *p = static_cast<const unsigned char *>(s);
  for (size_t i = 0; i < n; ++i)
    if (p[i] == (unsigned char)c) return p + i;
  return nullptr;
}

const void *ref_memrchr(const void *s, int c, size_t n) {
  const unsigned char *p = static_cast<const unsigned char *>(s);
  while (n--)
    if (p[n] == (unsigned char)c) return p + n;
  return nullptr;
}

const char *ref_strchrnul(const char *s, int c) {
  while (*s && (unsigned char)*s != (unsigned char)c) ++s;
  return s;
}

// Fillers around the interesting bytes: all 0x01 (a borrow past a zero byte turns them into false
// alarms of the cheap zero test) or all 0x80 and 0xff (high bits set).
const unsigned char fillers[] = {0x01, 'x', 0x80, 0xff, 0xfe};

TEST(StringScan, strlen_every_length_alignment_and_filler) {
  alignas(16) char buf[300];
  for (unsigned char fill : fillers)
    for (unsigned align = 0; align < 16; ++align)
      for (unsigned len = 0; len < 200; ++len) {
        memset(buf, fill, sizeof buf);
        buf[align + len] = 0;
        ASSERT_EQ(kest::strlen(buf + align), len) << align << " " << len << " " << int(fill);
      }
}

TEST(StringScan, strlen_with_zero_bytes_before_the_start) {
  // Zeros just before s are in the first aligned word; they must not count, nor disturb the bytes
  // after them (0x01 right after a zero is the classic false alarm).
  alignas(16) char buf[64];
  for (unsigned align = 1; align < 16; ++align)
    for (unsigned len = 0; len < 24; ++len) {
      memset(buf, 0x01, sizeof buf);
      memset(buf, 0, align);
      buf[align + len] = 0;
      ASSERT_EQ(kest::strlen(buf + align), len) << align << " " << len;
    }
}

TEST(StringScan, memchr_every_length_alignment_and_position) {
  alignas(16) unsigned char buf[200];
  const int targets[] = {0, 'a', 0x80, 0xff, 0x100 + 'a', -1};
  for (int c : targets)
    for (unsigned align = 0; align < 16; ++align)
      for (unsigned n = 0; n < 64; ++n)
        for (unsigned pos = 0; pos <= n + 8 && align + pos < sizeof buf; ++pos) {
          memset(buf, 0x01, sizeof buf);
          // A decoy just before the range: it must not be found.
          if (align) buf[align - 1] = (unsigned char)c;
          buf[align + pos] = (unsigned char)c;
          ASSERT_EQ(kest::memchr(buf + align, c, n), ref_memchr(buf + align, c, n))
              << c << " " << align << " " << n << " " << pos;
          ASSERT_EQ(kest::memrchr(buf + align, c, n), ref_memrchr(buf + align, c, n))
              << c << " " << align << " " << n << " " << pos;
        }
}

TEST(StringScan, memrchr_finds_the_last_of_several) {
  alignas(16) unsigned char buf[100];
  for (unsigned align = 0; align < 16; ++align)
    for (unsigned n = 1; n < 80; ++n)
      for (unsigned first = 0; first < n; ++first) {
        memset(buf, 'x', sizeof buf);
        buf[align + first] = 'a';
        buf[align + (first + n) / 2] = 'a';
        buf[align + n] = 'a';  // just past the range
        ASSERT_EQ(kest::memrchr(buf + align, 'a', n), ref_memrchr(buf + align, 'a', n));
      }
}

TEST(StringScan, memchr_huge_bound_behaves_as_unbounded) {
  char s[] = "abcdefghijklmnopqrstuvwxyz";
  EXPECT_EQ(kest::memchr(s, 'q', SIZE_MAX), s + 16);
  EXPECT_EQ(kest::strnlen(s, SIZE_MAX), 26u);
  EXPECT_EQ(kest::strnlen(s, SIZE_MAX - 3), 26u);
}

TEST(StringScan, strnlen_bounds) {
  alignas(16) char buf[64];
  for (unsigned align = 0; align < 8; ++align)
    for (unsigned len = 0; len < 40; ++len)
      for (unsigned max = 0; max < 48; ++max) {
        memset(buf, 'x', sizeof buf);
        buf[align + len] = 0;
        ASSERT_EQ(kest::strnlen(buf + align, max), len < max ? len : max);
      }
}

TEST(StringScan, strchr_family_every_alignment_and_position) {
  alignas(16) char buf[160];
  const int targets[] = {'a', 0x80, 0xff, 0x01, 0x100 + 'a', 0};
  for (int c : targets)
    for (unsigned char fill : fillers) {
      if (fill == (unsigned char)c) continue;
      for (unsigned align = 0; align < 16; ++align)
        for (unsigned len = 0; len < 70; ++len)
          for (unsigned pos = 0; pos <= len + 1; ++pos) {
            memset(buf, fill, sizeof buf);
            if (align) buf[align - 1] = (char)c;  // decoy before the string
            buf[align + len] = 0;
            if (pos < len && c != 0) buf[align + pos] = (char)c;
            const char *s = buf + align;
            const char *want = ref_strchrnul(s, c);
            ASSERT_EQ(kest::strchrnul(s, c), want) << c << " " << align << " " << len << " " << pos;
            const char *want_chr = (unsigned char)*want == (unsigned char)c ? want : nullptr;
            ASSERT_EQ(kest::strchr(s, c), want_chr);
            ASSERT_EQ(kest::strrchr(s, c), ref_memrchr(s, c, len + 1)) << c << " " << int(fill) << " " << align << " " << len << " " << pos;
          }
    }
}

TEST(StringScan, strchr_of_zero_is_the_terminator) {
  const char s[] = "hello";
  EXPECT_EQ(kest::strchr(s, 0), s + 5);
  EXPECT_EQ(kest::strrchr(s, 0), s + 5);
  EXPECT_EQ(kest::strchrnul(s, 'z'), s + 5);
  EXPECT_EQ(kest::strchr(s, 0x100 + 'l'), s + 2);
  EXPECT_EQ(kest::strrchr(s, 0x100 + 'l'), s + 3);
}

// A page followed by an inaccessible one: strings placed so that they end in its last bytes.
struct guarded_page {
  guarded_page() {
    page = size_t(sysconf(_SC_PAGESIZE));
    base = static_cast<char *>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (base == MAP_FAILED || mprotect(base + page, page, PROT_NONE) != 0) abort();
  }
  ~guarded_page() { munmap(base, 2 * page); }
  // A string of len bytes of fill (plus its terminator) ending at the page end.
  char *string_at_end(size_t len, char fill) {
    char *s = base + page - len - 1;
    memset(base, fill, page);
    s[len] = 0;
    return s;
  }
  size_t page = 0;
  char *base = nullptr;
};

class PageEnd : public ::testing::Test {
 protected:
  char *string_at_end(size_t len, char fill) { return first.string_at_end(len, fill); }
  guarded_page first, second;
};

TEST_F(PageEnd, scanning_functions_stop_at_the_page) {
  for (size_t len = 0; len < 80; ++len) {
    char *s = string_at_end(len, 'x');
    ASSERT_EQ(kest::strlen(s), len);
    ASSERT_EQ(kest::strnlen(s, len + 100), len);
    ASSERT_EQ(kest::strchr(s, 'q'), nullptr);
    ASSERT_EQ(kest::strchrnul(s, 'q'), s + len);
    ASSERT_EQ(kest::strrchr(s, 'q'), nullptr);
    ASSERT_EQ(kest::memchr(s, 'q', len + 1), nullptr);
    ASSERT_EQ(kest::memrchr(s, 'q', len + 1), nullptr);
    ASSERT_EQ(kest::memchr(s, 0, len + 1), s + len);
    char copy[128];
    ASSERT_EQ(kest::stpcpy(copy, s), copy + len);
    ASSERT_EQ(kest::strcmp(s, copy), 0);
    ASSERT_EQ(kest::strncmp(s, copy, len + 50), 0);
    ASSERT_EQ(kest::strcmp(copy, s), 0);
    ASSERT_EQ(kest::strcspn(s, "qr"), len);
    ASSERT_EQ(kest::strspn(s, "xy"), len);
    ASSERT_EQ(kest::strstr(s, "xxxxxq"), nullptr);
    ASSERT_EQ(kest::strstr(s, "xq"), nullptr);
    ASSERT_EQ(kest::strlcpy(copy, s, sizeof copy), len);
  }
}

TEST_F(PageEnd, comparisons_of_misaligned_strings_stop_at_the_page) {
  // Both operands end at the page end (each in its own mapping), at every relative alignment.
  for (size_t la = 0; la < 40; ++la)
    for (size_t lb = 0; lb < 40; ++lb) {
      char *a = string_at_end(la, 'm');
      char *b = second.string_at_end(lb, 'm');
      int want = la == lb ? 0 : la < lb ? -'m' : 'm';
      ASSERT_EQ(kest::strcmp(a, b), want) << la << " " << lb;
      ASSERT_EQ(kest::strncmp(a, b, 100), want) << la << " " << lb;
    }
}

}  // namespace
