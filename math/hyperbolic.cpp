// sinh, cosh, tanh, asinh, acosh, atanh in double (float forms evaluated with them and rounded
// once). Below 1 sinh and cosh are Taylor polynomials; above, (e^x -+ e^-x)/2; past the overflow
// threshold of exp the scaled exponential exp(x - 2043 ln2) 2^1021 2^1021 keeps the result
// finite as long as it can be. The inverse functions go through log1p and log.
#include "math/exp_core.h"
#include "math/log_core.h"

namespace kest {

double exp_scaled_large(double x) {
  // e^x / 2 for 709 < x < 711: exp(x - 2043 ln2) * 2^2042.
  return KEST_MATH(exp)(x - 0x1.62066151add8bp10) * 0x1p1021 * 0x1p1021;
}

namespace {
constexpr double ln2 = 0x1.62e42fefa39efp-1;

// e^a = hi + lo for |a| < 708.
inline double exp_dd(double a, double &lo) {
  constexpr double invln2n = 0x1.71547652b82fep7, shift = 0x1.8p52;
  double kd = invln2n * a + shift;
  u64 ki = asuint64(kd);
  kd -= shift;
  double r = a + kd * -0x1.62e42fefa0000p-8 + kd * -0x1.cf79abc9e3b3ap-47;
  double tmp;
  double scale = exp_scale(r, ki, 0, tmp);
  double p = scale * tmp;
  double hi = scale + p;
  lo = (scale - hi) + p + __builtin_fma(scale, tmp, -p);
  return hi;
}

// (hi + lo) + s (1/(hi + lo)) / 1, s = +-1, halved: the core of sinh and cosh.
inline double half_sum_inverse(double a, double s) {
  double lo;
  double hi = exp_dd(a, lo);
  double inv = 1.0 / hi;
  double invl = (__builtin_fma(-inv, hi, 1.0) - inv * lo) * inv;
  double t = hi + s * inv;
  double tl = (hi - t) + s * inv;  // |hi| >= |inv| for a >= 1
  return 0.5 * (t + (tl + (lo + s * invl)));
}

inline double poly_odd(const double *c, int n, double x) {
  double z = x * x;
  double p = c[n - 1];
  for (int i = n - 2; i >= 0; i--) p = c[i] + z * p;
  return x + x * z * p;
}

inline double sinh_small(double x) {  // |x| < 1
  constexpr double c[9] = {0x1.5555555555555p-3, 0x1.1111111111111p-7, 0x1.a01a01a01a01ap-13,
                           0x1.71de3a556c734p-19, 0x1.ae64567f544e4p-26, 0x1.6124613a86d09p-33,
                           0x1.ae7f3e733b81fp-41, 0x1.952c77030ad4ap-49, 0x1.2f49b46814157p-57};
  double z = x * x, z2 = z * z, z4 = z2 * z2;
  double p = c[0] + z * c[1] + z2 * (c[2] + z * c[3]) + z4 * (c[4] + z * c[5] + z2 * (c[6] + z * c[7])) +
             z4 * z4 * c[8];
  return x + x * z * p;
}
inline double cosh_small(double x) {  // |x| < 1
  constexpr double c[9] = {0x1.5555555555555p-5, 0x1.6c16c16c16c17p-10, 0x1.a01a01a01a01ap-16,
                           0x1.27e4fb7789f5cp-22, 0x1.1eed8eff8d898p-29, 0x1.93974a8c07c9dp-37,
                           0x1.ae7f3e733b81fp-45, 0x1.6827863b97d97p-53, 0x1.e542ba4020225p-62};
  double z = x * x, z2 = z * z, z4 = z2 * z2;
  double p = c[0] + z * c[1] + z2 * (c[2] + z * c[3]) + z4 * (c[4] + z * c[5] + z2 * (c[6] + z * c[7])) +
             z4 * z4 * c[8];
  return 1.0 + (0.5 * z + z2 * p);
}
}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

KEST_MATH_EXPORT double KEST_MATH(sinh)(double x) noexcept {
  u64 ax = asuint64(x) & 0x7fffffffffffffff;
  double a = asdouble(ax);
  if (ax >= 0x7ff0000000000000) return x + x;
  if (ax < 0x3ff0000000000000) {  // |x| < 1
    if (ax < 0x3e50000000000000) {  // |x| < 2^-26
      if (ax < 0x0010000000000000) return math_check_uflow(x);
      force_eval(opaque(x) + 0x1p120);
      return x;
    }
    return sinh_small(x);
  }
  double r;
  if (a < 22) {
    r = half_sum_inverse(a, -1.0);
  } else if (a < 0x1.62e42fefa39efp9) {  // ln(DBL_MAX)
    r = 0.5 * KEST_MATH(exp)(a);
  } else if (a < 0x1.633ce8fb9f87ep9) {  // below the overflow threshold of sinh
    r = exp_scaled_large(a);
  } else {
    r = math_oflow(0);
  }
  return (asuint64(x) >> 63) ? -r : r;
}

KEST_MATH_EXPORT double KEST_MATH(cosh)(double x) noexcept {
  u64 ax = asuint64(x) & 0x7fffffffffffffff;
  double a = asdouble(ax);
  if (ax >= 0x7ff0000000000000) return x * x;
  if (ax < 0x3ff0000000000000) {
    if (ax < 0x3e50000000000000) return ax == 0 ? 1.0 : 1.0 + opaque(0x1p-60);
    return cosh_small(x);
  }
  if (a < 22) return half_sum_inverse(a, 1.0);
  if (a < 0x1.62e42fefa39efp9) return 0.5 * KEST_MATH(exp)(a);
  if (a < 0x1.633ce8fb9f87ep9) return exp_scaled_large(a);
  return math_oflow(0);
}

KEST_MATH_EXPORT double KEST_MATH(tanh)(double x) noexcept {
  u64 ix = asuint64(x), ax = ix & 0x7fffffffffffffff;
  if (ax >= 0x7ff0000000000000) return ax > 0x7ff0000000000000 ? x + x : (ix >> 63) ? -1.0 : 1.0;
  if (ax < 0x3e30000000000000) {  // |x| < 2^-28
    if (ax < 0x0010000000000000) return math_check_uflow(x);
    force_eval(opaque(x) + 0x1p120);
    return x;
  }
  double a = asdouble(ax), r;
  if (a > 22) {
    r = 1.0 - opaque(0x1p-100);
  } else if (a < 0.5625) {
    r = poly_odd(tanh_poly, 13, a);
  } else {
    // tanh a = 1 - 2/(e^2a + 1), with e^2a + 1 and the quotient as two-doubles.
    double el;
    double eh = exp_dd(2 * a, el);
    double d = eh + 1.0;
    double dl = ((eh - d) + 1.0) + el;
    double q = 2.0 / d;
    double ql = (__builtin_fma(-q, d, 2.0) - q * dl) / d;
    double t = 1.0 - q;
    r = t + (((1.0 - t) - q) - ql);
  }
  return (ix >> 63) ? -r : r;
}

KEST_MATH_EXPORT double KEST_MATH(asinh)(double x) noexcept {
  u64 ix = asuint64(x), ax = ix & 0x7fffffffffffffff;
  double a = asdouble(ax), r;
  if (ax >= 0x7ff0000000000000) return x + x;
  if (ax < 0x3e50000000000000) {  // |x| < 2^-26
    if (ax < 0x0010000000000000) return math_check_uflow(x);
    force_eval(opaque(x) + 0x1p120);
    return x;
  }
  if (ax > 0x41b0000000000000) {  // |x| > 2^28: log(2|x|)
    double lo;
    double hi = log_dd2(a, 0, lo);
    r = hi + (lo + 0x1.abc9e3b39803fp-56) + 0x1.62e42fefa39efp-1;
  } else if (a <= 0.5) {
    r = poly_odd(asinh_poly, 16, a);
  } else {
    // a + sqrt(a^2 + 1) as a two-double.
    double p = a * a, pl = __builtin_fma(a, a, -p);
    double sh = p + 1.0, sl = ((1.0 - sh) + p) + pl;  // p <= 1 << ... handled by two-sum below
    if (p > 1.0) sl = ((p - sh) + 1.0) + pl;
    double q = __builtin_sqrt(sh);
    double ql = (__builtin_fma(-q, q, sh) + sl) / (2 * q);
    double wh = a + q;
    double wl = (q >= a ? (q - wh) + a : (a - wh) + q) + ql;
    r = log_dd(wh, wl);
  }
  return (ix >> 63) ? -r : r;
}

KEST_MATH_EXPORT double KEST_MATH(acosh)(double x) noexcept {
  u64 ix = asuint64(x);
  if (ix >= 0x7ff0000000000000) {
    if (ix == 0x7ff0000000000000) return x;
    return math_invalid(x);  // NaN, or negative
  }
  if (x < 1) return math_invalid(x);
  if (x == 1) return 0;
  if (ix > 0x41b0000000000000) {
    double lo;
    double hi = log_dd2(x, 0, lo);
    return hi + (lo + 0x1.abc9e3b39803fp-56) + 0x1.62e42fefa39efp-1;
  }
  // x + sqrt(x^2 - 1) as a two-double; near 1 through t = x - 1: x^2 - 1 = t (2 + t) exactly
  // enough.
  double sh, sl;
  if (x < 2) {
    double t = x - 1.0;  // exact
    double u = 2.0 + t;  // exact: t < 1 has no bits below 2^-52 beyond those of 2 + t
    sh = t * u;
    sl = __builtin_fma(t, u, -sh);
  } else {
    double p = x * x, pl = __builtin_fma(x, x, -p);
    sh = p - 1.0;
    sl = ((p - sh) - 1.0) + pl;
  }
  double q = __builtin_sqrt(sh);
  double ql = (__builtin_fma(-q, q, sh) + sl) / (2 * q);
  double wh = x + q;
  double wl = (x >= q ? (x - wh) + q : (q - wh) + x) + ql;
  return log_dd(wh, wl);
}

KEST_MATH_EXPORT double KEST_MATH(atanh)(double x) noexcept {
  u64 ix = asuint64(x), ax = ix & 0x7fffffffffffffff;
  double a = asdouble(ax), r;
  if (ax >= 0x3ff0000000000000) {
    if (ax == 0x3ff0000000000000) return math_divzero(u32(ix >> 63));
    return math_invalid(x);
  }
  if (ax < 0x3e30000000000000) {
    if (ax < 0x0010000000000000) return math_check_uflow(x);
    force_eval(opaque(x) + 0x1p120);
    return x;
  }
  if (a <= 0.5) {
    r = poly_odd(atanh_poly, 16, a);
  } else {
    // (1 + a)/(1 - a) as a two-double; 1 - a is exact.
    double n = 1.0 + a, nl = (1.0 - n) + a;
    double d = 1.0 - a;
    double q = n / d;
    double ql = (__builtin_fma(-q, d, n) + nl) / d;
    double lo;
    double hi = log_dd2(q, ql, lo);
    r = 0.5 * hi + 0.5 * lo;
  }
  return (ix >> 63) ? -r : r;
}

KEST_MATH_EXPORT float KEST_MATH(sinhf)(float x) noexcept { return float(KEST_MATH(sinh)(x)); }
KEST_MATH_EXPORT float KEST_MATH(coshf)(float x) noexcept { return float(KEST_MATH(cosh)(x)); }
KEST_MATH_EXPORT float KEST_MATH(tanhf)(float x) noexcept { return float(KEST_MATH(tanh)(x)); }
KEST_MATH_EXPORT float KEST_MATH(asinhf)(float x) noexcept { return float(KEST_MATH(asinh)(x)); }
KEST_MATH_EXPORT float KEST_MATH(acoshf)(float x) noexcept { return float(KEST_MATH(acosh)(x)); }
KEST_MATH_EXPORT float KEST_MATH(atanhf)(float x) noexcept { return float(KEST_MATH(atanh)(x)); }
}
