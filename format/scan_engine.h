// The scanf engines: the byte engine reads a locked stream through the limited reader and hands
// every number to scan_integer and scan_float; the wide engine reads wide characters and hands
// numbers back to the byte engine on the same stream.
#pragma once

#include <stdarg.h>
#include <stdio.h>
#include <wchar.h>

#include "support/types.h"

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

// One conversion after its '%': the destination ('*' suppresses it, "n$" takes the
// n-th pointer, otherwise the next one), the width (0: none), 'm', the size and the conversion
// character ('C' and 'S' already turned into 'c' and 's' with size l). `conversion` is 0 for a
// character that is no conversion (a format failure).
struct scan_conversion {
  void *dest;
  i64 width;
  bool allocate;
  int size;
  int conversion;
};

template <class C> inline bool is_scan_conversion(C c) {
  switch (c) {
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'a': case 'e': case 'f': case 'g':
    case 'A': case 'E': case 'F': case 'G': case 's': case 'c': case '[': case 'S': case 'C': case 'p':
    case 'n':
      return true;
    default:
      return false;
  }
}

// Parses the conversion at p (after the '%') and leaves p after its conversion character.
template <class C> inline scan_conversion parse_scan_conversion(const C *&p, va_list ap, va_list *next) {
  scan_conversion c{};
  if (*p == '*') {
    ++p;
  } else if (*p >= '1' && *p <= '9' && p[1] == '$') {
    c.dest = nth_argument(ap, (unsigned)(*p - '0'));
    p += 2;
  } else {
    c.dest = va_arg(*next, void *);
  }
  for (; *p >= '0' && *p <= '9'; ++p) c.width = c.width < (i64)1 << 40 ? 10 * c.width + (*p - '0') : c.width;
  if (*p == 'm') c.allocate = true, ++p;
  c.size = parse_scan_size(p);
  if (!is_scan_conversion(*p)) return c;
  c.conversion = (int)*p++;
  if (c.conversion == 'C' || c.conversion == 'S') {
    c.conversion = c.conversion == 'C' ? 'c' : 's';
    c.size = scan_size_l;
  }
  return c;
}

}  // namespace kest
