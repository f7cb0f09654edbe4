// difftime: the difference of two instants, exact as an integer before the one rounding.
#include "support/export.h"
#include "time/time_core.h"

extern "C" KEST_EXPORT double difftime(time_t t1, time_t t0) {
  long d;
  // Beyond the 64-bit range the difference is rounded from the two values instead of wrapping.
  if (__builtin_sub_overflow(t1, t0, &d)) return (double)t1 - (double)t0;
  return (double)d;
}
