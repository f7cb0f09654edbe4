// sin, cos, tan and sincos in double: reduction to y = x - n pi/2 as a two-double result, and
// polynomial kernels on [-pi/4, pi/4].
#include "math/math_data.h"
#include "math/math_internal.h"
#include "math/rem_pio2_large.h"

namespace kest {
namespace {
constexpr double toint = 0x1.8p52;
constexpr double invpio2 = 0x1.45f306dc9c883p-1;
constexpr double pio4 = 0x1.921fb54442d18p-1;
constexpr double pio2_1 = 0x1.921fb544p0, pio2_1t = 0x1.0b4611a626331p-34;
constexpr double pio2_2 = 0x1.0b4611a6p-34, pio2_2t = 0x1.3198a2e037073p-69;
constexpr double pio2_3 = 0x1.3198a2ep-69, pio2_3t = 0x1.b839a252049c1p-104;

inline double pow2d(int e) { return asdouble(u64(e + 1023) << 52); }

// Huge |x|: the multi-precision reduction.
int rem_pio2_huge(double x, double *y) {
  u64 ix = asuint64(x);
  int e = int(ix >> 52 & 0x7ff);
  u64 m = (ix & 0xfffffffffffff) | (1ull << 52);
  // m * 2^19 (72 bits) as three 24-bit pieces.
  u32 piece[3] = {u32(m >> 29), u32(m >> 5 & 0xffffff), u32((m & 0x1f) << 19)};
  reduced_arg r;
  int n = rem_pio2_large_core(piece, 3, e - 1075 - 19, 10, r);
  double hi = double(r.m[0] >> 11) * pow2d(r.exp - 52);
  double lo = double((r.m[0] & 0x7ff) << 42 | r.m[1] >> 22) * pow2d(r.exp - 52 - 53);
  double y0 = hi + lo;
  double y1 = (hi - y0) + lo;
  if (r.neg) {
    y0 = -y0;
    y1 = -y1;
  }
  if (ix >> 63) {
    y[0] = -y0;
    y[1] = -y1;
    return -n;
  }
  y[0] = y0;
  y[1] = y1;
  return n;
}

// |x| < 2^20 pi/2: n = round(x 2/pi), subtracted in up to three steps of 33 bits of pi/2 each.
int rem_pio2_medium(double x, u32 ix, double *y) {
  double fn = x * invpio2 + toint - toint;
  int n = int(fn);
  double r = x - fn * pio2_1;
  double w = fn * pio2_1t;
  // In directed rounding modes fn may be off by one.
  if (r - w < -pio4) {
    n--;
    fn--;
    r = x - fn * pio2_1;
    w = fn * pio2_1t;
  } else if (r - w > pio4) {
    n++;
    fn++;
    r = x - fn * pio2_1;
    w = fn * pio2_1t;
  }
  y[0] = r - w;
  int ex = int(ix >> 20);
  int ey = int(asuint64(y[0]) >> 52 & 0x7ff);
  if (ex - ey > 16) {  // cancellation: a second step
    double t = r;
    w = fn * pio2_2;
    r = t - w;
    w = fn * pio2_2t - ((t - r) - w);
    y[0] = r - w;
    ey = int(asuint64(y[0]) >> 52 & 0x7ff);
    if (ex - ey > 49) {  // and a third
      t = r;
      w = fn * pio2_3;
      r = t - w;
      w = fn * pio2_3t - ((t - r) - w);
      y[0] = r - w;
    }
  }
  y[1] = (r - y[0]) - w;
  return n;
}

int fixed_step(double x, int n, double *y) {
  // x - n*pio2_1 is exact; then the tail.
  double z = x - n * pio2_1;
  y[0] = z - n * pio2_1t;
  y[1] = (z - y[0]) - n * pio2_1t;
  return n;
}
}  // namespace

int rem_pio2(double x, double *y) {
  u64 ix64 = asuint64(x);
  u32 ix = u32(ix64 >> 32) & 0x7fffffff;
  int sign = int(ix64 >> 63);
  if (ix <= 0x400f6a7a) {  // |x| ~<= 5pi/4
    if ((ix & 0xfffff) == 0x921fb) return rem_pio2_medium(x, ix, y);  // near pi/2 or pi
    if (ix <= 0x4002d97c) return fixed_step(x, sign ? -1 : 1, y);    // |x| ~<= 3pi/4
    return fixed_step(x, sign ? -2 : 2, y);
  }
  if (ix <= 0x401c463b) {  // |x| ~<= 9pi/4
    if (ix <= 0x4015fdbc) {  // |x| ~<= 7pi/4
      if (ix == 0x4012d97c) return rem_pio2_medium(x, ix, y);  // near 3pi/2
      return fixed_step(x, sign ? -3 : 3, y);
    }
    if (ix == 0x401921fb) return rem_pio2_medium(x, ix, y);  // near 2pi
    return fixed_step(x, sign ? -4 : 4, y);
  }
  if (ix <= 0x413921fa) return rem_pio2_medium(x, ix, y);
  if (ix >= 0x7ff00000) {
    y[0] = y[1] = x - x;
    return 0;
  }
  return rem_pio2_huge(x, y);
}

namespace {
// sin(x + y) = sh + sl for |x| <= pi/4: x + x^3 S(x^2) + y (1 - x^2/2), with x^3 and its product by
// the leading coefficient carried exactly.
inline double sin_dd(double x, double y, double &sl) {
  const double *s = sin_poly;
  double z = x * x;
  double zl = __builtin_fma(x, x, -z);
  double w = z * z;
  double v = z * x;
  double vl = __builtin_fma(z, x, -v) + zl * x;
  double r = s[2] + z * s[3] + w * (s[4] + z * s[5] + w * (s[6] + z * s[7]));
  double p = v * s[0];
  double pe = __builtin_fma(v, s[0], -p);
  double hi = x + p;
  double e = (x - hi) + p;
  sl = e + (pe + (v * s[1] + vl * s[0]) + v * z * r + (y - 0.5 * z * y));
  return hi;
}

// cos(x + y) = ch + cl for |x| <= pi/4: 1 - x^2/2 + x^4 C(x^2) - x y with x^2 exact.
inline double cos_dd(double x, double y, double &cl) {
  const double *c = cos_poly;
  double z = x * x;
  double zl = __builtin_fma(x, x, -z);
  double w = z * z;
  double r = z * (c[0] + (c[1] + z * (c[2] + z * c[3] + w * (c[4] + z * c[5] + w * (c[6] + z * c[7])))));
  double hz = 0.5 * z;
  double t = 1.0 - hz;
  cl = (((1.0 - t) - hz) - 0.5 * zl) + (z * r - x * y * (1.0 - z * (1.0 / 6)));  // y sin x
  return t;
}
}  // namespace

double kernel_sin_dd(double x, double y, double *lo) { return sin_dd(x, y, *lo); }
double kernel_cos_dd(double x, double y, double *lo) { return cos_dd(x, y, *lo); }

double kernel_sin(double x, double y, int) {
  double sl;
  double sh = sin_dd(x, y, sl);
  return sh + sl;
}

double kernel_cos(double x, double y) {
  double cl;
  double ch = cos_dd(x, y, cl);
  return ch + cl;
}

// tan(x + y) (odd = 0) or -1/tan(x + y) (odd = 1), |x| <= pi/4: a quotient of the two-double sine
// and cosine with one correction step.
double kernel_tan(double x, double y, int odd) {
  double sl, cl;
  double sh = sin_dd(x, y, sl);
  double ch = cos_dd(x, y, cl);
  double t = sh + sl;
  sl = (sh - t) + sl;
  sh = t;
  t = ch + cl;
  cl = (ch - t) + cl;
  ch = t;
  // One division: the reciprocal, a first quotient from it, and a correction step.
  if (odd) {  // -cos/sin
    double inv = -1.0 / sh;
    double q = ch * inv;
    double res = __builtin_fma(q, sh, ch) + (q * sl + cl);
    return q + res * inv;
  }
  double inv = 1.0 / ch;
  double q = sh * inv;
  double res = __builtin_fma(-q, ch, sh) + (sl - q * cl);
  return q + res * inv;
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_MATH_EXPORT double KEST_MATH(sin)(double x) noexcept {
  u32 ix = u32(asuint64(x) >> 32) & 0x7fffffff;
  if (ix <= 0x3fe921fb) {  // |x| ~<= pi/4
    if (ix < 0x3e500000) {  // |x| < 2^-26
      if (ix < 0x00100000) return math_check_uflow(x);
      force_eval(opaque(x) + 0x1p120);  // inexact
      return x;
    }
    return kernel_sin(x, 0, 0);
  }
  if (ix >= 0x7ff00000) return x - x;
  double y[2];
  int n = rem_pio2(x, y);
  switch (n & 3) {
    case 0: return kernel_sin(y[0], y[1], 1);
    case 1: return kernel_cos(y[0], y[1]);
    case 2: return -kernel_sin(y[0], y[1], 1);
    default: return -kernel_cos(y[0], y[1]);
  }
}

KEST_MATH_EXPORT double KEST_MATH(cos)(double x) noexcept {
  u32 ix = u32(asuint64(x) >> 32) & 0x7fffffff;
  if (ix <= 0x3fe921fb) {
    // |x| < 2^-26.5: 1 - x^2/2 rounds as 1 - 2^-60 does (in every rounding mode).
    if (ix < 0x3e46a09e) return x == 0 ? 1.0 : 1.0 - opaque(0x1p-60);
    return kernel_cos(x, 0);
  }
  if (ix >= 0x7ff00000) return x - x;
  double y[2];
  int n = rem_pio2(x, y);
  switch (n & 3) {
    case 0: return kernel_cos(y[0], y[1]);
    case 1: return -kernel_sin(y[0], y[1], 1);
    case 2: return -kernel_cos(y[0], y[1]);
    default: return kernel_sin(y[0], y[1], 1);
  }
}

KEST_MATH_EXPORT double KEST_MATH(tan)(double x) noexcept {
  u32 ix = u32(asuint64(x) >> 32) & 0x7fffffff;
  if (ix <= 0x3fe921fb) {
    if (ix < 0x3e400000) {  // |x| < 2^-27
      if (ix < 0x00100000) return math_check_uflow(x);
      force_eval(opaque(x) + 0x1p120);
      return x;
    }
    return kernel_tan(x, 0, 0);
  }
  if (ix >= 0x7ff00000) return x - x;
  double y[2];
  int n = rem_pio2(x, y);
  return kernel_tan(y[0], y[1], n & 1);
}

KEST_MATH_EXPORT void KEST_MATH(sincos)(double x, double *sp, double *cp) noexcept {
  u32 ix = u32(asuint64(x) >> 32) & 0x7fffffff;
  if (ix <= 0x3fe921fb) {
    if (ix < 0x3e46a09e) {
      *sp = ix < 0x00100000 ? math_check_uflow(x) : x;
      *cp = x == 0 ? 1.0 : 1.0 - opaque(0x1p-60);
      return;
    }
    *sp = kernel_sin(x, 0, 0);
    *cp = kernel_cos(x, 0);
    return;
  }
  if (ix >= 0x7ff00000) {
    *sp = *cp = x - x;
    return;
  }
  double y[2];
  int n = rem_pio2(x, y);
  double s = kernel_sin(y[0], y[1], 1), c = kernel_cos(y[0], y[1]);
  switch (n & 3) {
    case 0: *sp = s; *cp = c; break;
    case 1: *sp = c; *cp = -s; break;
    case 2: *sp = -s; *cp = -c; break;
    default: *sp = -c; *cp = s; break;
  }
}
}
