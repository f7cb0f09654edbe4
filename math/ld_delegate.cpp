// The long double members that convert to double, call the double function and widen the result.
#include "math/math_internal.h"

using namespace kest;

// Narrowing the argument first limits both steps to double's 53-bit precision and range:
// expl(1000) overflows just as exp(1000) does, though binary128 could hold e^1000.
#define KEST_VIA_DOUBLE1(lname, dname) \
  KEST_MATH_EXPORT ld_t KEST_MATH(lname)(ld_t x) noexcept { return ld_t(KEST_MATH(dname)(double(x))); }

extern "C" {
KEST_VIA_DOUBLE1(expl, exp)
KEST_VIA_DOUBLE1(expm1l, expm1)
KEST_VIA_DOUBLE1(logl, log)
KEST_VIA_DOUBLE1(log10l, log10)
KEST_VIA_DOUBLE1(log1pl, log1p)
KEST_VIA_DOUBLE1(log2l, log2)
KEST_VIA_DOUBLE1(coshl, cosh)
KEST_VIA_DOUBLE1(sinhl, sinh)
KEST_VIA_DOUBLE1(tanhl, tanh)
KEST_VIA_DOUBLE1(acoshl, acosh)
KEST_VIA_DOUBLE1(asinhl, asinh)
KEST_VIA_DOUBLE1(erfl, erf)
KEST_VIA_DOUBLE1(erfcl, erfc)
KEST_VIA_DOUBLE1(tgammal, tgamma)

KEST_MATH_EXPORT ld_t KEST_MATH(powl)(ld_t x, ld_t y) noexcept {
  return ld_t(KEST_MATH(pow)(double(x), double(y)));
}
// The sign pointer goes through unchanged and must be valid, since lgamma_core stores to it on
// every path.
KEST_MATH_EXPORT ld_t KEST_MATH(lgammal_r)(ld_t x, int *sign) noexcept {
  return ld_t(KEST_MATH(lgamma_r)(double(x), sign));
}
// Gamma's sign lands in the global signgam, written by lgamma itself.
KEST_MATH_EXPORT ld_t KEST_MATH(lgammal)(ld_t x) noexcept { return ld_t(KEST_MATH(lgamma)(double(x))); }
}
