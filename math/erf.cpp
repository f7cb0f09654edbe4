// erf and erfc in double (float forms rounded from them). Below 27/32 erf is an odd polynomial;
// above, erfc(x) = exp(-x^2) G(x) with G a polynomial on five pieces up to 6 and H(1/x^2)/x beyond,
// and exp(-x^2) evaluated from the exact square x^2 = p + pl.
#include "math/exp_core.h"

namespace kest {
namespace {
inline double horner(const double *c, int n, double t) {
  double p = c[n - 1];
  for (int i = n - 2; i >= 0; i--) p = c[i] + t * p;
  return p;
}

// erf(a) - a for 0 <= a < 27/32.
inline double erf_small_tail(double a) { return a * horner(erf_small_poly, 12, a * a); }

// c[0] + t (c[1] + t c[2] + ...) as hi + lo: the last step exactly.
// c[0] + c[1] is the constant term as a two-double, c[2..n] the others.
inline double horner_dd(const double *c, int n, double t, double &lo) {
  double p = horner(c + 2, n - 2, t);
  double q = t * p;
  double h = c[0] + q;
  lo = ((c[0] - h) + q) + (__builtin_fma(t, p, -q) + c[1]);
  return h;
}

// erfc(a) for a >= 1/2: exp(-a^2) (gh + gl), rounded once in the end.
double erfc_large(double a) {
  double gh, gl;
  if (a >= 6) {
    double u = 1 / (a * a);
    double hl;
    double h = horner_dd(erfc_tail_poly, 14, u, hl);
    gh = h / a;
    gl = (__builtin_fma(-gh, a, h) + hl) / a;
  } else {
    int k = a < 27.0 / 32 ? 0 : a < 1.5 ? 1 : a < 2.25 ? 2 : a < 3 ? 3 : a < 4 ? 4 : 5;
    constexpr double centre[6] = {(0.5 + 27.0 / 32) / 2, (27.0 / 32 + 1.5) / 2, (1.5 + 2.25) / 2,
                                  (2.25 + 3) / 2, 3.5, 5};
    gh = horner_dd(erfc_pieces[k], 23, a - centre[k], gl);
  }
  double p = a * a;
  double pl = __builtin_fma(a, a, -p);
  double x = -p;
  constexpr double invln2n = 0x1.71547652b82fep7, shift = 0x1.8p52;
  double kd = invln2n * x + shift;
  u64 ki = asuint64(kd);
  kd -= shift;
  double r = x + kd * -0x1.62e42fefa0000p-8 + kd * -0x1.cf79abc9e3b3ap-47;
  double tmp;
  double scale = exp_scale(r, ki, -pl, tmp);
  if (p < 707) {  // the scale 2^(k/128) is a normal double
    // scale * (gh + gl) (1 + tmp): the scale is not a power of two, so the product is formed as a
    // two-double and rounded once.
    double t = gl + gh * tmp;
    double vh = gh + t;
    double vl = (gh - vh) + t;
    double q = scale * vh;
    return q + (__builtin_fma(scale, vh, -q) + scale * vl);
  }
  // The scale is outside the double range: the subnormal path of exp, then the factor.
  return exp_tail(r, ki, -pl, true) * (gh + gl);
}
}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

KEST_MATH_EXPORT double KEST_MATH(erf)(double x) noexcept {
  u64 ix = asuint64(x), ax = ix & 0x7fffffffffffffff;
  double a = asdouble(ax), r;
  if (ax >= 0x7ff0000000000000) {
    if (ax > 0x7ff0000000000000) return x + x;
    return (ix >> 63) ? -1.0 : 1.0;
  }
  if (a < 27.0 / 32) {
    if (ax < 0x3e30000000000000) {  // |x| < 2^-28: erf(x) = 2x/sqrt(pi)
      if (ax < 0x0010000000000000) return math_check_uflow(0x1.20dd750429b6dp0 * x);
      return x + 0x1.06eba8214db69p-3 * x;
    }
    return x + (ix >> 63 ? -erf_small_tail(a) : erf_small_tail(a));
  }
  if (a >= 6) r = 1.0 - opaque(0x1p-100);
  else r = 1.0 - erfc_large(a);
  return (ix >> 63) ? -r : r;
}

KEST_MATH_EXPORT double KEST_MATH(erfc)(double x) noexcept {
  u64 ix = asuint64(x), ax = ix & 0x7fffffffffffffff;
  double a = asdouble(ax);
  if (ax >= 0x7ff0000000000000) {
    if (ax > 0x7ff0000000000000) return x + x;
    return (ix >> 63) ? 2.0 : 0.0;
  }
  if (a < 0.5 || (a < 27.0 / 32 && (ix >> 63))) {
    if (ax < 0x3c70000000000000) return 1.0 - x;  // |x| < 2^-56
    double e = erf_small_tail(a);
    if (ix >> 63) {
      double s = 1.0 + a;
      return s + (((1.0 - s) + a) + e);
    }
    double s = 1.0 - a;
    double sl = (1.0 - s) - a;
    return s + (sl - e);
  }
  if (ix >> 63) {
    if (a >= 6) return 2.0 - opaque(0x1p-100);
    return 2.0 - erfc_large(a);
  }
  if (a > 27.3) return math_uflow(0);
  return math_check_uflow(erfc_large(a));
}

KEST_MATH_EXPORT float KEST_MATH(erff)(float x) noexcept { return float(KEST_MATH(erf)(x)); }
KEST_MATH_EXPORT float KEST_MATH(erfcf)(float x) noexcept { return float(KEST_MATH(erfc)(x)); }
}
