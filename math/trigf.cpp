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

namespace kest {
namespace {
// The common range 2^-12 <= |x| < 0x1.2p20 (below 2^20 pi/2) in one path: n = round(x 2/pi) by
// the rounding instruction (to nearest in every rounding mode, so |y| <= pi/4 always), and
// y = x - n pi/2 with pi/2 as two doubles through fused multiply-adds (the first step is exact:
// x - n*P1 is a multiple of 2^-52 below 1). Below pi/4, n = 0 and y = x.
struct trigf_coeffs {
  double invpio2, pio2_hi, pio2_lo, one;
};
alignas(32) constexpr trigf_coeffs trigf_k = {invpio2, 0x1.921fb54442d18p0, 0x1.1a62633145c07p-54, 1.0};

inline bool trigf_common(u32 ix) { return ((ix >> 20) & 0x7ff) - 0x398 < 0x499 - 0x398; }

// The kernels of the common path in Horner form with fused multiply-adds, negated when flip.
__attribute__((always_inline)) inline float sin_kernel_fast(double y, double z, bool flip) {
  if (flip) y = -y;
  double_pair s01 = load_pair(sinf_poly), s23 = load_pair<16>(sinf_poly);
  double p = __builtin_fma(z, __builtin_fma(z, __builtin_fma(z, s23.b, s23.a), s01.b), s01.a);
  return float(__builtin_fma(y * z, p, y));
}
__attribute__((always_inline)) inline float cos_kernel_fast(double z, double one, bool flip) {
  double_pair c01 = load_pair(cosf_poly), c23 = load_pair<16>(cosf_poly);
  double p = __builtin_fma(z, __builtin_fma(z, __builtin_fma(z, __builtin_fma(z, cosf_poly[4], c23.b), c23.a), c01.b), c01.a);
  double r = __builtin_fma(z, p, one);
  return float(flip ? -r : r);
}

// sin(x) (cos = false) or cos(x) = sin(x + pi/2) for x in the common range: the kernel by the
// parity of n (+1 for cos), the sign by bit 1 of n (+1 for cos).
__attribute__((always_inline)) inline float sin_quadrant(float x, bool cos) {
  const trigf_coeffs *k = &trigf_k;
  __asm__("" : "+r"(k));
  double xd = x;
  double_pair ip = load_pair(k), lo1 = load_pair<16>(k);  // 2/pi, P1; P2, 1
  double fn = __builtin_roundeven(xd * ip.a);
  int n = int(fn);
  double y = __builtin_fma(-fn, ip.b, xd);
  y = __builtin_fma(-fn, lo1.a, y);
  double z = y * y;
  if (n & 1) return cos ? sin_kernel_fast(y, z, !(n & 2)) : cos_kernel_fast(z, lo1.b, n & 2);
  return cos ? cos_kernel_fast(z, lo1.b, n & 2) : sin_kernel_fast(y, z, n & 2);
}
}  // namespace
}  // namespace kest

using namespace kest;

// Tiny, huge, infinite or NaN arguments.
__attribute__((noinline)) static float sinf_rare(float x) {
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

__attribute__((noinline)) static float cosf_rare(float x) {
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

extern "C" {

KEST_MATH_EXPORT float KEST_MATH(sinf)(float x) noexcept {
  if (__builtin_expect(trigf_common(asuint(x)), 1)) return sin_quadrant(x, false);
  return sinf_rare(x);
}

KEST_MATH_EXPORT float KEST_MATH(cosf)(float x) noexcept {
  // cos x = sin(x + pi/2); below 2^-12 cos x rounds to 1 (rare path).
  if (__builtin_expect(trigf_common(asuint(x)), 1)) return sin_quadrant(x, true);
  return cosf_rare(x);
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
