// atoi, atol, atoll: decimal without error detection; overflow wraps.
#include <stdlib.h>

#include "support/export.h"
#include "support/types.h"

namespace {

// Accumulates negatively (value * 10 - digit) so that the most negative value is reachable, and
// in unsigned arithmetic so that overflow wraps instead of being undefined.
kest::u64 parse_decimal(const char *s) {
  while (*s == ' ' || (unsigned)(*s - '\t') < 5) ++s;
  bool negative = false;
  if (*s == '-' || *s == '+') negative = *s++ == '-';
  kest::u64 v = 0;
  for (; (unsigned)(*s - '0') < 10; ++s) v = 10 * v - (kest::u64)(*s - '0');
  return negative ? v : -v;
}

}  // namespace

extern "C" {

KEST_EXPORT int atoi(const char *s) { return (int)parse_decimal(s); }
KEST_EXPORT long atol(const char *s) { return (long)parse_decimal(s); }
KEST_EXPORT long long atoll(const char *s) { return (long long)parse_decimal(s); }

}
