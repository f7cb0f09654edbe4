// expf, exp2f, exp10f and expm1f: evaluated in double. x = k/32 (in units of ln2) + r,
// 2^(k/32) from a 32-entry table of bit patterns, 2^(r/32) from a degree-4 polynomial; the
// conversion to float rounds once and raises overflow or underflow where the result needs it.
#include "math/math_data.h"
#include "math/math_internal.h"

namespace kest {
namespace {
constexpr double shift = 0x1.8p52;
// 2^(r/32) - 1 = r (C1 + r C2 + r^2 C3 + r^3 C4), |r| <= 1/2.
constexpr double c1 = 0x1.62e42fefa39efp-6, c2 = 0x1.ebfbdff82c58fp-13, c3 = 0x1.c6b08d704a0c0p-20,
                 c4 = 0x1.3b2ab6fba4e77p-27;

alignas(64) constexpr double expf_k[5] = {c1, c2, c3, c4, shift};

// The fast paths of expf and exp2f: the limit of the common range and the factor to units of
// 1/32 in log2, then the polynomial; loaded in pairs from one base.
struct expf_fast_coeffs {
  double limit, scale, c1, c2, c3, c4;
};
alignas(64) constexpr expf_fast_coeffs expf_fast_k = {128, 0x1.71547652b82fep5, c1, c2, c3, c4};
alignas(64) constexpr expf_fast_coeffs exp2f_fast_k = {256, 32, c1, c2, c3, c4};

// |x| < limit: z = x scale (in units of 1/32 in log2), k = round(z) by the rounding instruction
// (to nearest whatever the rounding mode), 2^(k/32) from the table and 2^(r/32) in Horner form.
inline float exp2_32_fast(double xd, double scale, const expf_fast_coeffs *k) {
  double_pair c12 = load_pair<16>(k), c34 = load_pair<32>(k);
  double z = xd * scale;
  double kn = __builtin_roundeven(z);
  i64 ki = i64(kn);
  double r = z - kn;  // exact
  double s = asdouble(expf_table[u64(ki) % 32] + (u64(ki) << 47));
  double q = __builtin_fma(r, __builtin_fma(r, __builtin_fma(r, c34.b, c34.a), c12.b), c12.a);
  return float(__builtin_fma(s, r * q, s));
}

// 2^(z/32) for |z| < 2^13, in double.
inline double exp2_32(double z, double *minus_one = nullptr) {
  const double *k = expf_k;
  __asm__("" : "+r"(k));  // one base register for the constants
  double kd = z + k[4];
  u64 ki = asuint64(kd);
  kd -= k[4];
  double r = z - kd;
  double s = asdouble(expf_table[ki % 32] + (ki << 47));
  double r2 = r * r;
  double p = r * k[0] + r2 * (k[1] + r * k[2] + r2 * k[3]);
  if (minus_one) *minus_one = (s - 1.0) + s * p;
  return s + s * p;
}

// Special inputs and results out of range of every float: |x| >= limit.
inline bool big(float x, u32 limit_bits, float *res) {
  u32 ix = asuint(x);
  if ((ix & 0x7fffffff) < limit_bits) return false;
  if (ix == 0xff800000) *res = 0.0f;
  else if ((ix & 0x7fffffff) >= 0x7f800000) *res = x + x;
  else *res = (ix >> 31) ? math_uflowf(0) : math_oflowf(0);
  return true;
}
}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

__attribute__((noinline)) static float expf_rare(float x, u32 limit_bits) {
  float res = x;
  big(x, limit_bits, &res);
  return res;
}

KEST_MATH_EXPORT float KEST_MATH(expf)(float x) noexcept {
  const expf_fast_coeffs *k = &expf_fast_k;
  __asm__("" : "+r"(k));  // one base register for the constants
  double xd = x;
  double_pair ls = load_pair(k);  // limit, scale
  // |x| >= 128 or NaN (a quiet comparison: no exception for a quiet NaN).
  if (__builtin_expect(!__builtin_isless(__builtin_fabs(xd), ls.a), 0)) return expf_rare(x, 0x43000000);
  return exp2_32_fast(xd, ls.b, k);
}

KEST_MATH_EXPORT float KEST_MATH(exp2f)(float x) noexcept {
  const expf_fast_coeffs *k = &exp2f_fast_k;
  __asm__("" : "+r"(k));
  double xd = x;
  double_pair ls = load_pair(k);
  if (__builtin_expect(!__builtin_isless(__builtin_fabs(xd), ls.a), 0)) return expf_rare(x, 0x43800000);
  return exp2_32_fast(xd, ls.b, k);
}

KEST_MATH_EXPORT float KEST_MATH(exp10f)(float x) noexcept {
  float res;
  if (big(x, 0x42800000, &res)) return res;  // |x| >= 64
  return float(exp2_32(double(x) * 0x1.a934f0979a371p6));
}
KEST_MATH_ALIAS(exp10f, pow10f);

KEST_MATH_EXPORT float KEST_MATH(expm1f)(float x) noexcept {
  u32 ix = asuint(x), ax = ix & 0x7fffffff;
  if (ax < 0x33000000) {  // |x| < 2^-25
    if (ax < 0x00800000 && ax) force_eval(opaque(x) * x);  // underflow
    return x;
  }
  if (ax >= 0x41900000) {  // |x| >= 18
    if (ix == 0xff800000) return -1.0f;
    if (ax >= 0x7f800000) return x + x;
    if (ix >> 31) return opaque(0x1p-40f) - 1.0f;
    if (ax >= 0x42b20000) return math_oflowf(0);  // x >= 89
  }
  double d = x;
  if (ax < 0x3d000000) {  // |x| < 2^-5: Taylor series
    double d2 = d * d;
    return float(d + d2 * (0.5 + d * (1.0 / 6) + d2 * (1.0 / 24 + d * (1.0 / 120)) +
                          d2 * d2 * (1.0 / 720 + d * (1.0 / 5040))));
  }
  double m;
  exp2_32(d * 0x1.71547652b82fep5, &m);
  return float(m);
}
}
