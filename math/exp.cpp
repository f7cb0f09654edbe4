// exp, exp2, exp10 (pow10) and expm1 in double: x = k ln2/128 + r, exp(x) = 2^(k/128) e^r with
// 2^(k/128) from a 128-entry table (as a bit pattern plus the relative rounding error of the
// entry) and e^r from a short polynomial.
#include "math/exp_core.h"

namespace kest {
namespace {
constexpr double invln2n = 0x1.71547652b82fep7;  // 128/ln2
constexpr double shift = 0x1.8p52;
constexpr double negln2hin = -0x1.62e42fefa0000p-8, negln2lon = -0x1.cf79abc9e3b3ap-47;

inline u32 top12(double x) { return u32(asuint64(x) >> 52); }

// 10^x: x = k log10(2)/128 + r/ln10.
constexpr double log10_2n_hi = 0x1.3441350ap-9, log10_2n_lo = -0x1.0c0219dc1da99p-46;  // log10(2)/128
constexpr double n_log2_10 = 0x1.a934f0979a371p8;                                    // 128 log2(10)
constexpr double ln10hi = 0x1.26bb1bbb55516p1, ln10lo = -0x1.f48ad494ea3e9p-53;
}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

// |x| < 2^-54, |x| >= 512, infinite or NaN.
__attribute__((noinline)) static double exp_rare(double x) {
  u32 abstop = top12(x) & 0x7ff;
  if (abstop < 969) return 1.0 + x;  // |x| < 2^-54: 1 + x rounds as exp(x) does
  if (abstop >= 1033) {              // |x| >= 1024
    if (asuint64(x) == 0xfff0000000000000) return 0.0;
    if (abstop >= 0x7ff) return 1.0 + x;
    return x < 0 ? math_uflow(0) : math_oflow(0);
  }
  // 512 <= |x| < 1024: the result may overflow or be subnormal.
  const exp_coeffs *k = exp_coeffs_base();
  double kd = k->invln2n * x + k->shift;
  u64 ki = asuint64(kd);
  kd -= k->shift;
  double r = x + kd * k->negln2hin + kd * k->negln2lon;
  return exp_tail(r, ki, -0.0, true, 0, k);  // adding -0.0 folds away
}

KEST_MATH_EXPORT double KEST_MATH(exp)(double x) noexcept {
  // One unsigned compare of the exponent field selects the common range 2^-54 <= |x| < 512.
  if (__builtin_expect((top12(x) & 0x7ff) - 969 >= 63, 0)) return exp_rare(x);
  return exp_fast(x, -0.0, exp_coeffs_base());  // adding -0.0 folds away
}

// exp2 outside 2^-54 <= |x| < 512.
__attribute__((noinline)) static double exp2_rare(double x) {
  u32 abstop = top12(x) & 0x7ff;
  if (abstop < 969) return 1.0 + x;
  if (abstop >= top12(1024.0)) {
    if (asuint64(x) == 0xfff0000000000000) return 0.0;
    if (abstop >= 0x7ff) return 1.0 + x;
    if (!(asuint64(x) >> 63)) return math_oflow(0);
    if (asuint64(x) >= asuint64(-1075.0)) return math_uflow(0);
  }
  constexpr double shift2 = 0x1.8p52 / 128;
  double kd = x + shift2;
  u64 ki = asuint64(kd);
  kd -= shift2;
  double r = x - kd;  // exact
  const double *c = exp2_poly;
  u64 idx = 2 * (ki % 128);
  double tail = asdouble(exp_table[idx]);
  u64 sbits = exp_table[idx + 1] + (ki << 45);
  double r2 = r * r;
  double tmp = tail + r * c[0] + r2 * (c[1] + r * c[2]) + r2 * r2 * (c[3] + r * c[4]);
  return exp_special_scale(tmp, sbits, ki);
}

KEST_MATH_EXPORT double KEST_MATH(exp2)(double x) noexcept {
  if (__builtin_expect((top12(x) & 0x7ff) - 969 >= 63, 0)) return exp2_rare(x);
  // x = k/128 + r: adding Shift/128 rounds x to a multiple of 1/128, leaving k in the low bits.
  constexpr double shift2 = 0x1.8p52 / 128;
  double kd = x + shift2;
  u64 ki = asuint64(kd);
  double r = x - (kd - shift2);  // exact
  const u64 *t = exp_table + 2 * (ki % 128);
  __asm__("" : "+r"(t));  // one paired load
  double tail = asdouble(t[0]);
  double scale = exp_add_index_bits(asdouble(t[1]), kd);
  const double *c = exp2_poly;
  double p = __builtin_fma(r, __builtin_fma(r, __builtin_fma(r, __builtin_fma(r, c[4], c[3]), c[2]), c[1]), c[0]);
  double tmp = __builtin_fma(r, p, tail);
  return __builtin_fma(scale, tmp, scale);
}

KEST_MATH_EXPORT double KEST_MATH(exp10)(double x) noexcept {
  u32 abstop = top12(x) & 0x7ff;
  bool special = false;
  if (abstop - 967 >= 0x407 - 967) {
    if (abstop < 967) return 1.0 + x;  // |x| < 2^-56
    if (abstop >= 0x408) {             // |x| >= 512
      if (asuint64(x) == 0xfff0000000000000) return 0.0;
      if (abstop >= 0x7ff) return 1.0 + x;
      return x < 0 ? math_uflow(0) : math_oflow(0);
    }
    special = true;  // 256 <= |x| < 512
  }
  double kd = n_log2_10 * x + shift;
  u64 ki = asuint64(kd);
  kd -= shift;
  // r = (x - k log10(2)/128) ln10, the subtraction exact and the product in two parts.
  double t = x - kd * log10_2n_hi;
  double tl = -kd * log10_2n_lo;
  double th = t + tl;
  tl = t - th + tl;
  double rh = th * ln10hi;
  double rl = __builtin_fma(th, ln10hi, -rh) + (tl * ln10hi + th * ln10lo);
  return exp_tail(rh, ki, rl, special);
}
KEST_MATH_ALIAS(exp10, pow10);

KEST_MATH_EXPORT double KEST_MATH(expm1)(double x) noexcept {
  u64 ix = asuint64(x);
  u32 abstop = top12(x) & 0x7ff;
  if (abstop < 969) {  // |x| < 2^-54: expm1(x) rounds to x
    if (abstop == 0) return math_check_uflow(x);
    return x;
  }
  if (abstop >= 0x404) {  // |x| >= 32
    if (ix == 0xfff0000000000000) return -1.0;
    if (abstop >= 0x7ff) return x + x;
    if (x > 40) return KEST_MATH(exp)(x);  // e^x - 1 rounds as e^x
    if (x < -40) return opaque(0x1p-100) - 1.0;
  }
  if (abstop < 0x3fd) {
    // |x| < 1/4: the Taylor series, x + x^2/2 + x^3 P(x), with the leading term exact.
    constexpr double p3 = 0x1.5555555555555p-3, p4 = 0x1.5555555555555p-5, p5 = 0x1.1111111111111p-7,
                     p6 = 0x1.6c16c16c16c17p-10, p7 = 0x1.a01a01a01a01ap-13, p8 = 0x1.a01a01a01a01ap-16,
                     p9 = 0x1.71de3a556c734p-19, p10 = 0x1.27e4fb7789f5cp-22, p11 = 0x1.ae64567f544e4p-26,
                     p12 = 0x1.1eed8eff8d898p-29, p13 = 0x1.6124613a86d09p-33, p14 = 0x1.93974a8c07c9dp-37;
    double x2 = x * x, x4 = x2 * x2;
    double p = p3 + x * p4 + x2 * (p5 + x * p6) + x4 * (p7 + x * p8 + x2 * (p9 + x * p10)) +
               x4 * x4 * (p11 + x * p12 + x2 * (p13 + x * p14));
    double h = 0.5 * x2;
    double herr = __builtin_fma(0.5 * x, x, -h);
    double s = x + h;
    double serr = (x - s) + h;  // |x| >= x^2/2
    return s + (serr + herr + x2 * x * p);
  }
  double kd = invln2n * x + shift;
  u64 ki = asuint64(kd);
  kd -= shift;
  double r = x + kd * negln2hin + kd * negln2lon;
  // 2^(k/128) e^r = scale (1 + r + tl); the sum scale - 1 + scale r + scale tl is formed with
  // exact two-sums and products, so the only large rounding is the last one.
  u64 idx = 2 * (ki % 128);
  double tail = asdouble(exp_table[idx]);
  double scale = asdouble(exp_table[idx + 1] + (ki << 45));
  double r2 = r * r;
  double tl = tail + r2 * (exp_c2 + r * exp_c3) + r2 * r2 * (exp_c4 + r * exp_c5);
  if ((ki & 0xffffffff) == 0) return r + tl;  // k = 0
  double s1 = scale - 1.0;
  double bb = s1 - scale;
  double s1err = (scale - (s1 - bb)) + (-1.0 - bb);
  double p = scale * r;
  double perr = __builtin_fma(scale, r, -p);
  double hi = s1 + p;
  bb = hi - s1;
  double e = (s1 - (hi - bb)) + (p - bb);
  return hi + (e + s1err + perr + scale * tl);
}
}
