// Writes, for every code point from 0 to 0x10FFFF, what the wide classification, case mapping and
// width functions make of it, as fixed 11-byte records on standard output (after one line with
// the tables' Unicode version); wide_sweep.py compares them with Python's unicodedata.
#include <cstdio>

#include "locale/wide_class.h"

using namespace kest;

int main() {
  std::printf("%s\n", unicode_tables_version);
  static bool (*const tests[12])(u32) = {wide_is_alnum, wide_is_alpha, wide_is_blank, wide_is_cntrl,
                                         wide_is_digit, wide_is_graph, wide_is_lower, wide_is_print,
                                         wide_is_punct, wide_is_space, wide_is_upper, wide_is_xdigit};
  static unsigned char buf[11 * 4096];
  usize n = 0;
  for (u32 c = 0; c <= 0x10FFFF; ++c) {
    u32 bits = 0;
    for (int i = 0; i < 12; ++i) bits |= u32(tests[i](c)) << i;
    u32 up = wide_to_upper(c), low = wide_to_lower(c);
    unsigned char *r = buf + n;
    r[0] = u8(bits);
    r[1] = u8(bits >> 8);
    r[2] = u8(wide_width(c));
    for (int i = 0; i < 4; ++i) {
      r[3 + i] = u8(up >> (8 * i));
      r[7 + i] = u8(low >> (8 * i));
    }
    n += 11;
    if (n == sizeof buf) {
      std::fwrite(buf, 1, n, stdout);
      n = 0;
    }
  }
  std::fwrite(buf, 1, n, stdout);
  return 0;
}
