// cbrt and hypot in double and float. cbrt: x = 2^(3k) m with m in [1, 8), a first approximation
// from the bits, Newton steps, and a last step with the residual y^3 - m formed exactly. hypot:
// scaled into range, x^2 + y^2 as a two-double, one corrected square root.
#include "math/math_internal.h"

namespace kest {
namespace {

// cbrt of m in [1, 8) to about 0.5 ulp.
double cbrt_reduced(double m) {
  // Cubic first guess on [1, 8) (within 1%), then three Newton steps.
  double y = 0.7167346418604423 + m * (0.3288364544631474 + m * (-0.03402605365290486 + m * 0.0016274953380330931));
  y = y - (y * y * y - m) / (3 * y * y);
  y = y - (y * y * y - m) / (3 * y * y);
  y = y - (y * y * y - m) / (3 * y * y);
  double y2 = y * y;
  double y2l = __builtin_fma(y, y, -y2);
  double y3 = y2 * y;
  double y3l = __builtin_fma(y2, y, -y3) + y2l * y;
  double res = (y3 - m) + y3l;
  return y - res / (3 * y2);
}

inline double pow2(int e) { return asdouble(u64(e + 1023) << 52); }
}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

KEST_MATH_EXPORT double KEST_MATH(cbrt)(double x) noexcept {
  u64 ix = asuint64(x);
  u64 ax = ix & 0x7fffffffffffffff;
  if (ax >= 0x7ff0000000000000 || ax == 0) return x + x;
  int e = int(ax >> 52);
  double a = asdouble(ax);
  if (e == 0) {  // subnormal
    a *= 0x1p54;
    e = int(asuint64(a) >> 52) - 54;
  }
  int u = e - 1023;
  int k = u >= 0 ? u / 3 : -((-u + 2) / 3);
  int r = u - 3 * k;  // 0, 1, 2
  double m = asdouble((asuint64(a) & 0xfffffffffffff) | u64(1023 + r) << 52);
  double y = cbrt_reduced(m) * pow2(k);
  return (ix >> 63) ? -y : y;
}

KEST_MATH_EXPORT float KEST_MATH(cbrtf)(float x) noexcept {
  u32 ax = asuint(x) & 0x7fffffff;
  if (ax >= 0x7f800000 || ax == 0) return x + x;
  return float(KEST_MATH(cbrt)(double(x)));
}

KEST_MATH_EXPORT double KEST_MATH(hypot)(double x, double y) noexcept {
  u64 ax = asuint64(x) & 0x7fffffffffffffff, ay = asuint64(y) & 0x7fffffffffffffff;
  if (ax < ay) {
    u64 t = ax;
    ax = ay;
    ay = t;
  }
  double a = asdouble(ax), b = asdouble(ay);  // a >= b >= 0 (NaN last)
  if (ax >= 0x7ff0000000000000 || ay >= 0x7ff0000000000000) {
    if (ax == 0x7ff0000000000000 || ay == 0x7ff0000000000000) return __builtin_inf();
    return x + y;
  }
  int ea = int(ax >> 52), eb = int(ay >> 52);
  if (ay == 0 || ea - eb > 54) return a + b;
  double s = 1.0, inv = 1.0;
  if (ea > 0x3ff + 500) {
    s = 0x1p-600;
    inv = 0x1p600;
  } else if (eb < 0x3ff - 500) {
    s = 0x1p600;
    inv = 0x1p-600;
  }
  a *= s;
  b *= s;
  double aa = a * a, aal = __builtin_fma(a, a, -aa);
  double bb = b * b, bbl = __builtin_fma(b, b, -bb);
  double sum = aa + bb;
  double sl = (aa - sum) + bb + (aal + bbl);  // aa >= bb
  double h = __builtin_sqrt(sum);
  double res = __builtin_fma(-h, h, sum) + sl;
  h += res / (2 * h);
  return h * inv;
}

KEST_MATH_EXPORT float KEST_MATH(hypotf)(float x, float y) noexcept {
  u32 ax = asuint(x) & 0x7fffffff, ay = asuint(y) & 0x7fffffff;
  if (ax == 0x7f800000 || ay == 0x7f800000) return __builtin_inff();
  if (ax > 0x7f800000 || ay > 0x7f800000) return x + y;
  double a = x, b = y;
  return float(__builtin_sqrt(a * a + b * b));
}
}
