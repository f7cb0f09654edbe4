// ecvt, fcvt, gcvt: the legacy digit-string conversions, over the printf engine. ecvt and fcvt
// return one static buffer shared by all callers.
#include <stdlib.h>

#include "format/format.h"
#include "support/export.h"

using namespace kest;

namespace {

int format_into(char *buf, usize n, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  format_context ctx{0, 0};
  int r = format_to_buffer(buf, n, format, ap, ctx);
  va_end(ap);
  return r;
}

// Reads the exponent printed after e, sign included: "-03" gives -3.
int decimal_value(const char *s) {
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  int v = 0;
  for (; (unsigned)(*s - '0') < 10; ++s) v = 10 * v + (*s - '0');
  return negative ? -v : v;
}

// Holds 16 digits, the most ecvt asks for, and the terminator.
char ecvt_buffer[17];

}  // namespace

extern "C" {

KEST_EXPORT char *ecvt(double x, int n, int *__restrict dp, int *__restrict sign) {
  // Unsigned wrap sends 0 and negative counts here too; 1 to 16 pass unchanged.
  if (n - 1u > 15) n = 15;
  char tmp[32];
  format_into(tmp, sizeof tmp, "%.*e", n - 1, x);
  int i = 0, j = 0;
  *sign = tmp[0] == '-';
  if (*sign) i = 1;
  // Drops the point: 12.5 with n = 3 prints as 1.25e+01, giving "125" and a decimal position of 2.
  for (; tmp[i] && tmp[i] != 'e'; ++i)
    if (tmp[i] != '.') ecvt_buffer[j++] = tmp[i];
  ecvt_buffer[j] = 0;
  *dp = tmp[i] ? decimal_value(tmp + i + 1) + 1 : 0;
  return ecvt_buffer;
}

KEST_EXPORT char *fcvt(double x, int n, int *__restrict dp, int *__restrict sign) {
  static const char zeros[] = "000000000000000";
  if ((unsigned)n > 1400) n = 1400;
  char tmp[1500];
  format_into(tmp, sizeof tmp, "%.*f", n, x);
  const char *s = tmp + (tmp[0] == '-');
  int lz;
  // lz counts the zeros after the point: 0.00123 has 2, so n = 4 asks ecvt for 2 digits. For 123.4
  // it becomes -3, and n = 1 asks for 4.
  if (s[0] == '0' && (s[1] == '.' || !s[1])) {
    lz = 0;
    if (s[1])
      while (s[2 + lz] == '0') ++lz;
  } else {
    lz = 0;
    while (s[-lz] && s[-lz] != '.') --lz;  // lz = -(number of integer digits)
  }
  if (n <= lz) {
    *sign = tmp[0] == '-';
    *dp = 1;
    // Picks a tail of n + 1 zeros, 15 at most.
    return const_cast<char *>(zeros + 14 - (n < 14 ? n : 14));
  }
  return ecvt(x, n - lz, dp, sign);
}

KEST_EXPORT char *gcvt(double x, int n, char *buf) {
  format_into(buf, int_max, "%.*g", n, x);
  return buf;
}

}
