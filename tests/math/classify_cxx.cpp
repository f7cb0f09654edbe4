// The classification macros of math.h in C++, for the three floating types.
#include <math.h>

#include "ktest.h"

// Packs five classification results into one decimal number, so a single comparison checks them
// together: the fpclassify class fills the hundreds and up, NaN adds 10, infinity 4, finite 2 and
// a set sign 1.
template <class T> int classify_all(T x) {
  return fpclassify(x) * 100 + !!isnan(x) * 10 + !!isinf(x) * 4 + !!isfinite(x) * 2 + !!signbit(x);
}

int main() {
  // Volatile makes the macros classify run-time values, not constants; -0.0 gives zero's class
  // plus 2 and 1.
  volatile double d = -0.0;
  volatile float f = __builtin_inff();
  volatile long double l = 0x1p-16494L;
  KT_CHECK_EQ(classify_all<double>(d), FP_ZERO * 100 + 2 + 1);
  KT_CHECK_EQ(classify_all<float>(f), FP_INFINITE * 100 + 4);
  KT_CHECK_EQ(classify_all<long double>(l), FP_SUBNORMAL * 100 + 2);
  KT_CHECK_EQ(classify_all<double>(NAN), FP_NAN * 100 + 10);
  KT_CHECK(isnormal(1.0L) && !isnormal(l) && isless(d, 1.0) && isunordered(NAN, 1.0f));
  KT_CHECK(__fpclassifyl(l) == FP_SUBNORMAL && __signbit(d) && __signbitf(-f));
  KT_CHECK(HUGE_VAL == __builtin_inf() && INFINITY == __builtin_inff() && math_errhandling == MATH_ERREXCEPT);
  KT_CHECK(sizeof(float_t) == sizeof(float) && sizeof(double_t) == sizeof(double));
  return kt_finish();
}
