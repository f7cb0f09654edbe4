// wcwidth and wcswidth: columns on a terminal.
#include <wchar.h>

#include "locale/wide_class.h"
#include "support/export.h"

extern "C" {

KEST_EXPORT int wcwidth(wchar_t c) { return kest::wide_width(kest::u32(c)); }

KEST_EXPORT int wcswidth(const wchar_t *s, size_t n) {
  int total = 0;
  // Testing n before *s keeps an unterminated array from being read past its n characters.
  for (; n && *s; ++s, --n) {
    int w = kest::wide_width(kest::u32(*s));
    // One character without a width, such as a tab, discards the sum so far.
    if (w < 0) return -1;
    total += w;
  }
  return total;
}

}
