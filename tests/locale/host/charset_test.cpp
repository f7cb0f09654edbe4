// The conversion engine on the host under the sanitizers: name lookup, the edges of the computed
// mappings (GB18030 four-byte ranges, extended Hangul) and the resume invariants of
// charset_check.h over pseudo-random input for every pair of sets.
#include <gtest/gtest.h>

#include <string>

#include "tests/locale/host/charset_check.h"

using namespace kest;

namespace {

// Returns the input as code points by converting it to UTF-32LE, with the engine's result in
// `status`. Output written before an error is still returned.
std::u32string decode(const char *set, const std::string &bytes, long *status) {
  uint32_t state = 0;
  // Four output bytes per input byte is enough even for Big5 pairs that give two code points: 8
  // input bytes give 32 bytes, and the buffer has 48.
  std::vector<uint8_t> in(bytes.begin(), bytes.end()), out(4 * in.size() + 16);
  conversion_buffers b = {in.data(), in.size(), out.data(), out.size()};
  *status = long(convert_charset(uint32_t(find_charset(set)), uint32_t(find_charset("utf32le")), &state, &b));
  std::u32string r;
  // Stops at b.out, which the engine has advanced, so unwritten buffer space is not decoded.
  // Building each value from bytes keeps the result independent of the host's byte order.
  for (uint8_t *p = out.data(); p < b.out; p += 4) r += char32_t(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
  return r;
}

TEST(Charset, Names) {
  EXPECT_EQ(find_charset("UTF-8"), find_charset("utf8"));
  EXPECT_EQ(find_charset(""), find_charset("utf8"));
  EXPECT_EQ(find_charset("char"), find_charset("utf8"));
  EXPECT_EQ(find_charset("Latin-1"), find_charset("iso88591"));
  EXPECT_EQ(find_charset("ISO_8859-1//TRANSLIT"), find_charset("iso88591"));
  EXPECT_EQ(find_charset("windows-1251"), find_charset("cp1251"));
  EXPECT_EQ(find_charset("TIS-620"), find_charset("iso885911"));
  // A longer number must not match on its prefix.
  EXPECT_NE(find_charset("iso885910"), find_charset("iso88591"));
  // ':' follows '9' in ASCII and '{' follows 'z', so these two names test the ends of the accepted
  // character ranges.
  EXPECT_EQ(find_charset("utf8:"), -1);
  EXPECT_EQ(find_charset("utf{8"), -1);
  EXPECT_EQ(find_charset("utf"), -1);
  EXPECT_EQ(find_charset("utf88"), -1);
  // charset_check::run casts the lookup result to uint32_t unchecked, so a missing name would turn
  // into a huge index there.
  for (const char *n : charset_check::names) EXPECT_GE(find_charset(n), 0) << n;
  EXPECT_EQ(charset_type_at(uint32_t(find_charset("latin9"))), 41);
  EXPECT_EQ(charset_type_at(uint32_t(find_charset("cp1047"))), 1);
  EXPECT_EQ(charset_type_at(uint32_t(find_charset("bigfive"))), charset_big5);
}

TEST(Charset, ComputedMappings) {
  long st;
  // Four-byte codes count linearly, with weights 12600, 1260, 10 and 1. This is the first one,
  // index 0.
  EXPECT_EQ(decode("gb18030", "\x81\x30\x81\x30", &st), U"\u0080");
  EXPECT_EQ(decode("gb18030", "\x84\x31\xa4\x39", &st), U"\uFFFF");
  EXPECT_EQ(decode("gb18030", "\x90\x30\x81\x30", &st), U"\U00010000");
  // Counted from 90 30 81 30, this is 83*12600 + 2*1260 + 25*10 + 5 = 1048575, or 0xFFFFF, which
  // added to U+10000 gives the last code point.
  EXPECT_EQ(decode("gb18030", "\xe3\x32\x9a\x35", &st), U"\U0010FFFF");
  // The first two are one step past the codes for U+FFFF and U+10FFFF.
  for (const char *bad : {"\x84\x31\xa5\x30", "\xe3\x32\x9a\x36", "\x8f\x39\xfe\x39", "\xfe\x39\xfe\x39"}) {
    decode("gb18030", bad, &st);
    EXPECT_EQ(st, -EILSEQ);
  }
  EXPECT_EQ(decode("euckr", "\x81\x41\x81\x42", &st), U"\uAC02\uAC03");
  EXPECT_EQ(decode("cp949", "\xc6\x52", &st), U"\uD7A3");
  EXPECT_EQ(decode("big5", "\x88\x62\x88\x64\x88\xa3\x88\xa5", &st), U"\u00CA\u0304\u00CA\u030C\u00EA\u0304\u00EA\u030C");
  EXPECT_EQ(decode("big5hkscs", "\xc8\x7a", &st), U"\U000200CC");
}

TEST(Charset, ResumeInvariants) {
  // The fixed seed repeats the same sequence on each run. It must not be zero, since xorshift
  // would then stay at zero.
  uint64_t seed = 0x9E3779B97F4A7C15u;
  auto next = [&] {
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
    return seed;
  };
  // About half the bytes come from this list, so escape sequences and lead bytes turn up far more
  // often than in uniform noise.
  static const uint8_t alphabet[] = {0x00, 0x1B, '$', '(', 'B', 'J', 'I', '@', 0x21, 0x30, 0x39, 0x41, 0x5C,
                                     0x7E, 0x7F, 0x80, 0x81, 0x8E, 0x9F, 0xA0, 0xA1, 0xC2, 0xC8, 0xD8, 0xDC,
                                     0xE0, 0xE3, 0xED, 0xF0, 0xF4, 0xFE, 0xFF};
  for (unsigned from = 0; from < charset_check::name_count; ++from)
    for (unsigned to = 0; to < charset_check::target_count; ++to)
      for (int k = 0; k < 40; ++k) {
        uint8_t buf[24];
        size_t n = next() % sizeof buf;
        for (size_t i = 0; i < n; ++i)
          buf[i] = next() & 1 ? alphabet[next() % sizeof alphabet] : uint8_t(next());
        // The split may equal n, which means no cut, and the first output size runs from 0 to 39.
        // A mismatch aborts the program instead of failing an expectation.
        charset_check::check(from, to, buf, n, n ? next() % (n + 1) : 0, next() % 40);
      }
}

}  // namespace
