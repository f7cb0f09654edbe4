// asin, acos, atan, atan2 in double (and their float forms, evaluated with the double kernels and
// rounded once). atan: |x| reduced to |u| <= 7/16 by atan(x) = atan(c) + atan((x - c)/(1 + x c))
// for c in {1/2, 1, 3/2} or pi/2 - atan(1/x); asin: polynomial on |x| <= 1/2, and
// pi/2 - 2 asin(sqrt((1 - |x|)/2)) above. Every step keeps a low part, so the result is rounded
// once.
#include "math/math_data.h"
#include "math/math_internal.h"

namespace kest {
namespace {
constexpr double pio2_hi = 0x1.921fb54442d18p0, pio2_lo = 0x1.1a62633145c07p-54;
// Rounded pi/2 and pi computed at run time, so that inexact is raised.
inline double pio2_signed(u32 neg) { return neg ? -opaque(pio2_hi) - pio2_lo : opaque(pio2_hi) + pio2_lo; }
constexpr double pi_hi = 0x1.921fb54442d18p1, pi_lo = 0x1.1a62633145c07p-53;
// atan(1/2), atan(1), atan(3/2) as hi + lo.
constexpr double atan_hi[3] = {0x1.dac670561bb4fp-2, 0x1.921fb54442d18p-1, 0x1.f730bd281f69bp-1};
constexpr double atan_lo[3] = {0x1.a2b7f222f65e2p-56, 0x1.1a62633145c07p-55, 0x1.007887af0cbbdp-56};

// hi + lo = a + b exactly.
inline double two_sum(double a, double b, double &lo) {
  double s = a + b;
  double bb = s - a;
  lo = (a - (s - bb)) + (b - bb);
  return s;
}

// atan(u + ul) for |u| <= 7/16 as hi + lo.
inline double atan_small(double u, double ul, double &lo) {
  const double *a = atan_poly;
  double z = u * u;
  double z2 = z * z, z4 = z2 * z2;
  double p = a[0] + z * a[1] + z2 * (a[2] + z * a[3]) + z4 * (a[4] + z * a[5] + z2 * (a[6] + z * a[7])) +
             z4 * z4 * (a[8] + z * a[9] + z2 * (a[10] + z * a[11]) + z4 * a[12]);
  lo = u * z * p + ul * (1.0 - z);
  return u;
}

// atan(t + tl) for t >= 0 (tl tiny against t), as hi + lo.
double atan_core(double t, double tl, double &lo) {
  if (t < 0x1.cp-2) return atan_small(t, tl, lo);  // t < 7/16
  if (t > 0x1.38p1) {                                 // t > 39/16: pi/2 - atan(1/t)
    if (t > 0x1p60) {
      lo = pio2_lo;
      return pio2_hi;
    }
    double u = 1.0 / t;
    double ul = (__builtin_fma(-u, t, 1.0) - u * tl) * u;
    double sl;
    double s = atan_small(u, ul, sl);
    double e;
    double hi = two_sum(pio2_hi, -s, e);
    lo = e + (pio2_lo - sl);
    return hi;
  }
  int k = t < 0x1.6p-1 ? 0 : t < 0x1.3p0 ? 1 : 2;  // 11/16, 19/16
  double c = 0.5 * (k + 1);
  // (t - c)/(1 + t c): the numerator is exact, the denominator a two-double.
  double nh = t - c;
  double p = t * c;
  double pe = __builtin_fma(t, c, -p);
  double dh = 1.0 + p;
  double dl = ((1.0 - dh) + p) + (pe + tl * c);
  double u = nh / dh;
  double ul = (__builtin_fma(-u, dh, nh) + (tl - u * dl)) / dh;
  double sl;
  double s = atan_small(u, ul, sl);
  double e;
  double hi = two_sum(atan_hi[k], s, e);
  lo = e + (atan_lo[k] + sl);
  return hi;
}

// asin(x + xl) for |x| <= 1/2: x + x^3 P(x^2), as hi + lo.
inline double asin_small(double x, double xl, double &lo) {
  const double *s = asin_poly;
  double z = x * x;
  double z2 = z * z, z4 = z2 * z2;
  double p = s[0] + z * s[1] + z2 * (s[2] + z * s[3]) + z4 * (s[4] + z * s[5] + z2 * (s[6] + z * s[7])) +
             z4 * z4 * (s[8] + z * s[9] + z2 * (s[10] + z * s[11]) + z4 * (s[12] + z * s[13]));
  lo = x * z * p + xl * (1.0 + 0.5 * z);
  return x;
}

// 2 asin(sqrt((1 - a)/2)) for 1/2 < a <= 1 (= acos(a)), as hi + lo.
inline double acos_upper(double a, double &lo) {
  double w = (1.0 - a) * 0.5;  // exact
  double s = __builtin_sqrt(w);
  double sl = __builtin_fma(-s, s, w) / (2 * s);
  if (w == 0) sl = 0;
  double l;
  double h = asin_small(s, sl, l);
  lo = 2 * l;
  return 2 * h;
}
}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

KEST_MATH_EXPORT double KEST_MATH(atan)(double x) noexcept {
  u64 ix = asuint64(x);
  u64 ax = ix & 0x7fffffffffffffff;
  if (ax >= 0x7ff0000000000000) {
    if (ax > 0x7ff0000000000000) return x + x;
    return pio2_signed(u32(ix >> 63));
  }
  if (ax < 0x3e40000000000000) {  // |x| < 2^-27: atan(x) rounds to x
    if (ax < 0x0010000000000000) return math_check_uflow(x);
    force_eval(opaque(x) + 0x1p120);
    return x;
  }
  double lo;
  double hi = atan_core(__builtin_fabs(x), 0, lo);
  double r = hi + lo;
  return (ix >> 63) ? -r : r;
}

KEST_MATH_EXPORT double KEST_MATH(asin)(double x) noexcept {
  u64 ix = asuint64(x);
  u64 ax = ix & 0x7fffffffffffffff;
  double a = __builtin_fabs(x);
  if (ax >= 0x3ff0000000000000) {
    if (ax == 0x3ff0000000000000) return pio2_signed(u32(ix >> 63));
    return math_invalid(x);
  }
  double r, lo;
  if (ax < 0x3fe0000000000000) {  // |x| < 1/2
    if (ax < 0x3e50000000000000) {  // |x| < 2^-26
      if (ax < 0x0010000000000000) return math_check_uflow(x);
      force_eval(opaque(x) + 0x1p120);
      return x;
    }
    double hi = asin_small(a, 0, lo);
    r = hi + lo;
  } else {
    double l;
    double h = acos_upper(a, l);
    double e;
    double hi = two_sum(pio2_hi, -h, e);
    r = hi + (e + (pio2_lo - l));
  }
  return (ix >> 63) ? -r : r;
}

KEST_MATH_EXPORT double KEST_MATH(acos)(double x) noexcept {
  u64 ix = asuint64(x);
  u64 ax = ix & 0x7fffffffffffffff;
  if (ax >= 0x3ff0000000000000) {
    if (ix == 0x3ff0000000000000) return 0;
    if (ix == 0xbff0000000000000) return opaque(pi_hi) + pi_lo;
    return math_invalid(x);
  }
  double lo, e;
  if (ax < 0x3fe0000000000000) {  // |x| < 1/2: pi/2 - asin(x)
    if (ax < 0x3c90000000000000) return opaque(pio2_hi) + pio2_lo;
    double h = asin_small(x, 0, lo);
    double hi = two_sum(pio2_hi, -h, e);
    return hi + (e + (pio2_lo - lo));
  }
  double h = acos_upper(__builtin_fabs(x), lo);
  if (!(ix >> 63)) return h + lo;
  double hi = two_sum(pi_hi, -h, e);  // acos(-a) = pi - acos(a)
  return hi + (e + (pi_lo - lo));
}

KEST_MATH_EXPORT double KEST_MATH(atan2)(double y, double x) noexcept {
  u64 ix = asuint64(x), iy = asuint64(y);
  u32 sx = u32(ix >> 63), sy = u32(iy >> 63);
  u64 ax = ix & 0x7fffffffffffffff, ay = iy & 0x7fffffffffffffff;
  if (ax > 0x7ff0000000000000 || ay > 0x7ff0000000000000) return x + y;
  if (ay == 0) {  // atan2(±0, x): ±0 for x > 0 or +0, ±pi for x < 0 or -0
    if (!sx) return y;
    return sy ? -opaque(pi_hi) - pi_lo : opaque(pi_hi) + pi_lo;
  }
  if (ax == 0) return pio2_signed(sy);
  if (ax == 0x7ff0000000000000) {
    double r;
    if (ay == 0x7ff0000000000000) r = sx ? opaque(0x1.2d97c7f3321d2p1) + 0x1.a79394c9e8a0ap-54 : opaque(pio2_hi / 2) + pio2_lo / 2;
    else r = sx ? opaque(pi_hi) + pi_lo : 0.0;
    return sy ? -r : r;
  }
  if (ay == 0x7ff0000000000000) return pio2_signed(sy);
  double ya = __builtin_fabs(y), xa = __builtin_fabs(x);
  int ex = int(ax >> 52), ey = int(ay >> 52);
  double hi, lo;
  if (ey - ex > 62) {  // |y/x| > 2^61
    hi = pio2_hi;
    lo = pio2_lo;
  } else if (ex - ey > 62) {  // |y/x| < 2^-61: atan is the ratio itself
    double q = ya / xa;
    if (!sx) {
      if ((asuint64(q) >> 52) == 0) force_eval(opaque(q) * q);
      return sy ? -q : q;
    }
    hi = q;
    lo = 0;
  } else {
    // t + tl = |y|/|x| to double-double precision; scale first so that nothing overflows.
    double s = 1.0;
    if (ex > 0x7fd || ey > 0x7fd) s = 0x1p-4;
    else if (ex < 0x080 || ey < 0x080) s = 0x1p200;
    double yy = ya * s, xx = xa * s;
    double t = yy / xx;
    double tl = __builtin_fma(-t, xx, yy) / xx;
    hi = atan_core(t, tl, lo);
  }
  if (sx) {  // pi - atan(|y/x|)
    double e;
    double h = two_sum(pi_hi, -hi, e);
    lo = e + (pi_lo - lo);
    hi = h;
  }
  double r = hi + lo;
  return sy ? -r : r;
}

KEST_MATH_EXPORT float KEST_MATH(atanf)(float x) noexcept {
  u32 ax = asuint(x) & 0x7fffffff;
  if (ax < 0x39800000 && ax) {  // |x| < 2^-12
    if (ax < 0x00800000) force_eval(opaque(x) * x);
    else force_eval(opaque(x) + 0x1p120f);
    return x;
  }
  return float(KEST_MATH(atan)(x));
}
KEST_MATH_EXPORT float KEST_MATH(asinf)(float x) noexcept {
  u32 ax = asuint(x) & 0x7fffffff;
  if (ax < 0x39800000 && ax) {
    if (ax < 0x00800000) force_eval(opaque(x) * x);
    else force_eval(opaque(x) + 0x1p120f);
    return x;
  }
  return float(KEST_MATH(asin)(x));
}
KEST_MATH_EXPORT float KEST_MATH(acosf)(float x) noexcept { return float(KEST_MATH(acos)(x)); }
KEST_MATH_EXPORT float KEST_MATH(atan2f)(float y, float x) noexcept {
  float r = float(KEST_MATH(atan2)(y, x));
  if (r != 0 && (asuint(r) & 0x7f800000) == 0) force_eval(opaque(r) * r);  // underflow
  return r;
}
}
