// strfmon and strfmon_l: monetary values in the C locale's form, a plain fixed-point number.
#include <errno.h>
#include <monetary.h>
#include <stdarg.h>
#include <stdio.h>

#include "support/export.h"

namespace {

// The caller starts and ends ap; each conversion takes one double from it. The result counts the
// bytes stored, without a terminator.
ssize_t format_money(char *s, size_t max, const char *format, va_list ap) {
  size_t used = 0;
  const char *f = format;
  while (*f) {
    if (f[0] != '%' || f[1] == '%') {
      if (used == max) break;
      s[used++] = *f;
      f += f[0] == '%' ? 2 : 1;
      continue;
    }
    ++f;
    bool narrow = false;
    for (;; ++f) {
      // The character after '=' is skipped with it, so the '-' in "%=-n" is not taken as a flag.
      // An '=' at the end of the format stops the loop before the terminator is passed.
      if (*f == '=') {
        if (!f[1]) break;
        ++f;
      } else if (*f == '-') {
        narrow = true;
      } else if (*f != '^' && *f != '(' && *f != '+' && *f != '!') {
        break;
      }
    }
    int fw = 0, lp = 0, rp = 2;
    while (*f >= '0' && *f <= '9' && fw < 100000) fw = fw * 10 + (*f++ - '0');
    if (*f == '#') {
      ++f;
      while (*f >= '0' && *f <= '9' && lp < 100000) lp = lp * 10 + (*f++ - '0');
    }
    if (*f == '.') {
      ++f;
      // A '.' without digits means no decimals, while no '.' at all leaves two.
      rp = 0;
      while (*f >= '0' && *f <= '9' && rp < 100000) rp = rp * 10 + (*f++ - '0');
    }
    // The character is not examined, so 'i' and 'n' format alike.
    if (*f) ++f;  // the conversion character
    // One place is added for the decimal point: "%#5.2n" gives 5 + 1 + 2 = 8, so 12.5 becomes
    // three spaces and "12.50".
    int width = lp + 1 + rp;
    if (!narrow && fw > width) width = fw;
    double value = va_arg(ap, double);
    size_t room = max - used;
    int r = snprintf(s + used, room, "%*.*f", width, rp, value);
    // snprintf needs a byte for its terminator, so a length equal to room is already too long.
    if (r < 0 || size_t(r) >= room) {
      errno = E2BIG;
      return -1;
    }
    used += size_t(r);
  }
  if (used < max) s[used] = 0;
  return ssize_t(used);
}

}  // namespace

extern "C" {

KEST_EXPORT ssize_t strfmon(char *__restrict s, size_t max, const char *__restrict format, ...) {
  va_list ap;
  va_start(ap, format);
  ssize_t r = format_money(s, max, format, ap);
  va_end(ap);
  return r;
}

// The locale does not change the form.
KEST_EXPORT ssize_t strfmon_l(char *__restrict s, size_t max, locale_t, const char *__restrict format, ...) {
  va_list ap;
  va_start(ap, format);
  ssize_t r = format_money(s, max, format, ap);
  va_end(ap);
  return r;
}

}
