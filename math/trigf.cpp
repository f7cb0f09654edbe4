// sinf, cosf, tanf and sincosf: reduction in double (one Cody-Waite step with a 33-bit pi/2 below
// 2^20 pi/2, the multi-precision method above), kernels evaluated in double.
#include "math/math_data.h"
#include "math/math_internal.h"
#include "math/rem_pio2_large.h"

namespace kest {
namespace {
constexpr double pio2_1 = 0x1.921fb544p0, pio2_1t = 0x1.0b4611a626331p-34;
constexpr double invpio2 = 0x1.45f306dc9c883p-1, toint = 0x1.8p52;
}  // namespace

namespace {
// |x| >= 2^20 pi/2: the multi-precision reduction, out of line.
__attribute__((noinline)) int rem_pio2f_huge(float x, double *y) {
  u32 ix = asuint(x) & 0x7fffffff;
  int e = int(ix >> 23);
  u32 piece[1] = {(ix & 0x7fffff) | 0x800000};
  reduced_arg r;
  int n = rem_pio2_large_core(piece, 1, e - 150, 8, r);
  double v = double(r.m[0] >> 11) * asdouble(u64(r.exp - 52 + 1023) << 52);
  if (r.neg) v = -v;
  if (asuint(x) >> 31) {
    *y = -v;
    return -n;
  }
  *y = v;
  return n;
}

// One Cody-Waite step below 2^20 pi/2, inline.
inline int reduce(float x, double *y) {
  u32 ix = asuint(x) & 0x7fffffff;
  if (__builtin_expect(ix < 0x4991921f, 1)) {
    double fn = double(x) * invpio2 + toint - toint;
    *y = (double(x) - fn * pio2_1) - fn * pio2_1t;
    return int(fn);
  }
  return rem_pio2f_huge(x, y);
}
}  // namespace

int rem_pio2f(float x, double *y) { return reduce(x, y); }

float kernel_sindf(double x) {
  const double *s = sinf_poly;
  double z = x * x;
  return float(x + x * z * (s[0] + z * s[1] + z * z * (s[2] + z * s[3])));
}
float kernel_cosdf(double x) {
  const double *c = cosf_poly;
  double z = x * x;
  return float(1.0 + z * (c[0] + z * c[1] + z * z * (c[2] + z * c[3] + z * z * c[4])));
}
namespace {
inline double sind(double x) {
  const double *s = sinf_poly;
  double z = x * x;
  return x + x * z * (s[0] + z * s[1] + z * z * (s[2] + z * s[3]));
}
inline double cosd(double x) {
  const double *c = cosf_poly;
  double z = x * x;
  return 1.0 + z * (c[0] + z * c[1] + z * z * (c[2] + z * c[3] + z * z * c[4]));
}
}  // namespace
float kernel_tandf(double x, int odd) { return float(odd ? -cosd(x) / sind(x) : sind(x) / cosd(x)); }

}  // namespace kest

using namespace kest;

extern "C" {

KEST_MATH_EXPORT float KEST_MATH(sinf)(float x) noexcept {
  u32 ix = asuint(x) & 0x7fffffff;
  if (ix <= 0x3f490fda) {  // |x| <= pi/4
    if (ix < 0x39800000) {  // |x| < 2^-12
      if (ix < 0x00800000) force_eval(opaque(x) * x);
      else force_eval(opaque(x) + 0x1p120f);
      return x;
    }
    return kernel_sindf(x);
  }
  if (ix >= 0x7f800000) return x - x;
  double y;
  int n = reduce(x, &y);
  switch (n & 3) {
    case 0: return kernel_sindf(y);
    case 1: return kernel_cosdf(y);
    case 2: return kernel_sindf(-y);
    default: return -kernel_cosdf(y);
  }
}

KEST_MATH_EXPORT float KEST_MATH(cosf)(float x) noexcept {
  u32 ix = asuint(x) & 0x7fffffff;
  if (ix <= 0x3f490fda) {
    if (ix < 0x39800000) return x == 0 ? 1.0f : 1.0f - opaque(0x1p-30f);  // rounds as 1 - x^2/2
    return kernel_cosdf(x);
  }
  if (ix >= 0x7f800000) return x - x;
  double y;
  int n = reduce(x, &y);
  switch (n & 3) {
    case 0: return kernel_cosdf(y);
    case 1: return kernel_sindf(-y);
    case 2: return -kernel_cosdf(y);
    default: return kernel_sindf(y);
  }
}

KEST_MATH_EXPORT float KEST_MATH(tanf)(float x) noexcept {
  u32 ix = asuint(x) & 0x7fffffff;
  if (ix <= 0x3f490fda) {
    if (ix < 0x39800000) {
      if (ix < 0x00800000) force_eval(opaque(x) * x);
      else force_eval(opaque(x) + 0x1p120f);
      return x;
    }
    return kernel_tandf(x, 0);
  }
  if (ix >= 0x7f800000) return x - x;
  double y;
  int n = reduce(x, &y);
  return kernel_tandf(y, n & 1);
}

KEST_MATH_EXPORT void KEST_MATH(sincosf)(float x, float *sp, float *cp) noexcept {
  u32 ix = asuint(x) & 0x7fffffff;
  if (ix <= 0x3f490fda) {
    if (ix < 0x39800000) {
      if (ix < 0x00800000) force_eval(opaque(x) * x);
      *sp = x;
      *cp = x == 0 ? 1.0f : 1.0f - opaque(0x1p-30f);
      return;
    }
    *sp = kernel_sindf(x);
    *cp = kernel_cosdf(x);
    return;
  }
  if (ix >= 0x7f800000) {
    *sp = *cp = x - x;
    return;
  }
  double y;
  int n = reduce(x, &y);
  float s = kernel_sindf(y), c = kernel_cosdf(y);
  switch (n & 3) {
    case 0: *sp = s; *cp = c; break;
    case 1: *sp = c; *cp = -s; break;
    case 2: *sp = -s; *cp = -c; break;
    default: *sp = -c; *cp = s; break;
  }
}
}
