// Classification by bit tests on the representation: no arithmetic, so no exception, even for a
// signalling NaN.
#include "math/math_internal.h"

namespace kest {
namespace {
// Sorts a floating-point value by its exponent and mantissa fields and reads its sign from the top
// bit. The templates take the field layout from fp_traits, so one body serves double, float and
// ld_t, and the extern "C" wrappers only choose the type. No template calls another and no state
// is kept.
template <class T> int classify(T x) {
  using tr = fp_traits<T>;
  auto b = tr::to_bits(x);
  // The mask drops the sign bit, which the shift leaves just above the exponent.
  int e = int((b >> tr::mant) & tr::exp_max);
  auto m = b & ((typename tr::bits(1) << tr::mant) - 1);
  if (e == 0) return m ? fp_subnormal : fp_zero;
  if (e == tr::exp_max) return m ? fp_nan : fp_infinite;
  return fp_normal;
}
// The shift leaves the sign bit alone, so -0.0 gives 1 as well as -2.0.
template <class T> int sign_of(T x) { return int(fp_traits<T>::to_bits(x) >> (fp_traits<T>::width - 1)); }
template <class T> int is_finite(T x) {
  using tr = fp_traits<T>;
  return ((tr::to_bits(x) >> tr::mant) & tr::exp_max) != tr::exp_max;
}
}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {
KEST_MATH_EXPORT int KEST_MATH(__fpclassify)(double x) noexcept { return classify(x); }
KEST_MATH_EXPORT int KEST_MATH(__fpclassifyf)(float x) noexcept { return classify(x); }
KEST_MATH_EXPORT int KEST_MATH(__fpclassifyl)(ld_t x) noexcept { return classify(x); }
KEST_MATH_EXPORT int KEST_MATH(__signbit)(double x) noexcept { return sign_of(x); }
KEST_MATH_EXPORT int KEST_MATH(__signbitf)(float x) noexcept { return sign_of(x); }
KEST_MATH_EXPORT int KEST_MATH(__signbitl)(ld_t x) noexcept { return sign_of(x); }
KEST_MATH_EXPORT int KEST_MATH(finite)(double x) noexcept { return is_finite(x); }
KEST_MATH_EXPORT int KEST_MATH(finitef)(float x) noexcept { return is_finite(x); }
KEST_MATH_EXPORT int KEST_MATH(__finite)(double x) noexcept { return is_finite(x); }
KEST_MATH_EXPORT int KEST_MATH(__finitef)(float x) noexcept { return is_finite(x); }
KEST_MATH_EXPORT int KEST_MATH(__finitel)(ld_t x) noexcept { return is_finite(x); }
}
