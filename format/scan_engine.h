// The scanf engines: the byte engine reads a locked stream through the limited reader and hands
// every number to scan_integer and scan_float; the wide engine reads wide characters and hands
// numbers back to the byte engine on the same stream.
#pragma once

#include <stdarg.h>
#include <stdio.h>
#include <wchar.h>

namespace kest {

int scan_engine(FILE *f, const char *format, va_list ap);
int wide_scan_engine(FILE *f, const wchar_t *format, va_list ap);

// Size modifiers of a conversion: hh, h, none, l/z/t, L, ll/j.
enum scan_size : int {
  scan_size_hh = -2,
  scan_size_h = -1,
  scan_size_none = 0,
  scan_size_l = 1,
  scan_size_L = 2,
  scan_size_ll = 3,
};

// Stores an integer result through a destination of the given size; nothing for a null
// destination or size L.
void store_integer(void *dest, int size, unsigned long long value);

// The n-th (1-based) pointer of the argument list, from a fresh copy of it.
void *nth_argument(va_list ap, unsigned n);

// Reads a size modifier at p (a byte or wide format), advancing past it.
template <class C> int parse_scan_size(const C *&p) {
  switch (*p) {
    case 'h':
      if (*++p == 'h') return ++p, scan_size_hh;
      return scan_size_h;
    case 'l':
      if (*++p == 'l') return ++p, scan_size_ll;
      return scan_size_l;
    case 'j': return ++p, scan_size_ll;
    case 'z':
    case 't': return ++p, scan_size_l;
    case 'L': return ++p, scan_size_L;
    default: return scan_size_none;
  }
}

}  // namespace kest
