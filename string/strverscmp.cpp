// strverscmp: compares digit runs as numbers, and runs with leading zeros as fractions, so that
// 000 < 00 < 01 < 010 < 09 < 0 < 1 < 9 < 10.
#include "string/string_core.h"

namespace kest {

namespace {
inline bool is_digit(u8 c) { return u8(c - '0') < 10; }
}  // namespace

int strverscmp(const char *l0, const char *r0) {
  const u8 *l = reinterpret_cast<const u8 *>(l0), *r = reinterpret_cast<const u8 *>(r0);
  // dp: the index just after the last non-digit of the common prefix; zeros: every digit of the
  // prefix from dp on is '0'.
  usize i = 0, dp = 0;
  bool zeros = true;
  for (; l[i] == r[i]; ++i) {
    u8 c = l[i];
    if (c == 0) return 0;
    if (!is_digit(c)) {
      dp = i + 1;
      zeros = true;
    } else if (c != '0') {
      zeros = false;
    }
  }
  if (u8(l[dp] - '1') < 9 && u8(r[dp] - '1') < 9) {
    // Two numbers without leading zeros: the longer one is greater.
    usize j = i;
    for (; is_digit(l[j]); ++j)
      if (!is_digit(r[j])) return 1;
    if (is_digit(r[j])) return -1;
  } else if (zeros && dp < i && (is_digit(l[i]) || is_digit(r[i]))) {
    // Inside a run of leading zeros: a digit sorts before anything else, the terminator included.
    return int(u8(l[i] - '0')) - int(u8(r[i] - '0'));
  }
  return int(l[i]) - int(r[i]);
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" KEST_EXPORT KEST_STRING_SHELL int strverscmp(const char *l, const char *r) {
  return kest::strverscmp(l, r);
}
#endif
