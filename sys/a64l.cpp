// a64l and l64a: 32-bit numbers in radix 64, least significant digit first.
#include <stdlib.h>

#include "support/export.h"

namespace {
constexpr char digits[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

int digit_value(char c) {
  if (c == '.') return 0;
  if (c == '/') return 1;
  if (c >= '0' && c <= '9') return c - '0' + 2;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 12;
  if (c >= 'a' && c <= 'z') return c - 'a' + 38;
  return -1;
}
}  // namespace

extern "C" {

KEST_EXPORT long a64l(const char *s) {
  unsigned value = 0;
  // At most six digits count, at shifts 0 to 30; only the low two bits of the sixth fit.
  for (int shift = 0; shift < 36 && *s; shift += 6, ++s) {
    int d = digit_value(*s);
    if (d < 0) break;
    value |= (unsigned)d << shift;
  }
  // Going through int sign-extends bit 31 where long is wider, so negative numbers survive the
  // round trip.
  return (long)(int)value;
}

KEST_EXPORT char *l64a(long n) {
  // Holds six digits and the terminator; each call overwrites the previous result, and zero gives
  // an empty string.
  static char buffer[7];
  unsigned value = (unsigned)n;
  int i = 0;
  for (; value; value >>= 6) buffer[i++] = digits[value & 63];
  buffer[i] = 0;
  return buffer;
}

}
