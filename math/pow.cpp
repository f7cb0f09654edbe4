// pow in double: log(x) to about 68 bits as hi + lo (128-entry table of invc, logc, logctail and
// an exact reduced argument), the product y*log(x) formed exactly with fma, and the exponential
// of the exp family with the low part folded into its reduced argument.
#include "math/exp_core.h"

namespace kest {
namespace {
constexpr u64 sign_bias = 0x800 << 7;  // becomes the sign bit of the scale after the shift by 45

inline u32 top12(double x) { return u32(asuint64(x) >> 52); }

// 0 when iy is not an integer, 1 when it is odd, 2 when even.
int checkint(u64 iy) {
  int e = int(iy >> 52 & 0x7ff);
  if (e < 0x3ff) return 0;
  if (e > 0x3ff + 52) return 2;
  if (iy & ((1ull << (0x3ff + 52 - e)) - 1)) return 0;
  if (iy & (1ull << (0x3ff + 52 - e))) return 1;
  return 2;
}

// Zero, infinity or NaN.
bool zeroinfnan(u64 i) { return 2 * i - 1 >= 2 * 0x7ff0000000000000ull - 1; }

struct pow_coeffs {
  double ln2hi, ln2lo, p[8];  // p: 1/3, -1/4, ... -1/10
};
alignas(64) constexpr pow_coeffs pow_k = {0x1.62e42fefa3800p-1, 0x1.ef35793c7673p-45,
                                          {0x1.5555555555555p-2, -0x1p-2, 0x1.999999999999ap-3,
                                           -0x1.5555555555555p-3, 0x1.2492492492492p-3, -0x1p-3,
                                           0x1.c71c71c71c71cp-4, -0x1.999999999999ap-4}};

inline double pow_log(u64 ix, double &lo) {
  const pow_coeffs *c = &pow_k;
  __asm__("" : "+r"(c));  // one base register for all the constants
  u64 tmp = ix - 0x3fe6955500000000;
  int i = int((tmp >> 45) % 128);
  u64 kbits = tmp & 0xfffull << 52;
  double z = asdouble(ix - kbits);
  const pow_entry &t = pow_log_table[i];
  double kd = exponent_bits_value(kbits);
  // r = z*invc - 1 = rh + rl exactly.
  double ph = z * t.invc;
  double rl = __builtin_fma(z, t.invc, -ph);
  double rh = ph - 1.0;
  double a = kd * c->ln2hi;  // exact
  double t1 = a + t.logc;
  double e0 = (a - t1) + t.logc;
  double t2 = t1 + rh;
  double bb = t2 - t1;
  double e1 = (t1 - (t2 - bb)) + (rh - bb);
  // -r^2/2 exactly in its leading part.
  double ar = -0.5 * rh;
  double ar2 = rh * ar;
  double ar2lo = __builtin_fma(rh, ar, -ar2);
  double t3 = t2 + ar2;
  bb = t3 - t2;
  double e2 = (t2 - (t3 - bb)) + (ar2 - bb);
  double r2 = rh * rh;
  const double *q = c->p;
  // The polynomial in Horner form with fused multiply-adds.
  double p = __builtin_fma(rh, q[7], q[6]);
  p = __builtin_fma(rh, p, q[5]);
  p = __builtin_fma(rh, p, q[4]);
  p = __builtin_fma(rh, p, q[3]);
  p = __builtin_fma(rh, p, q[2]);
  p = __builtin_fma(rh, p, q[1]);
  p = __builtin_fma(rh, p, q[0]);
  double l = e0 + e1 + e2 + ar2lo + __builtin_fma(-rh, rl, rl) + __builtin_fma(kd, c->ln2lo, t.logctail) +
             r2 * rh * p;
  double hi = t3 + l;
  lo = t3 - hi + l;
  return hi;
}

// exp(x + xtail) with the sign of the result in sign_bias.
inline double pow_exp(double x, double xtail, u64 bias) {
  u32 abstop = top12(x) & 0x7ff;
  bool special = false;
  if (abstop - 969 >= 63) {
    if (abstop < 969) {
      return bias ? -(1.0 + x) : 1.0 + x;
    }
    if (abstop >= 1033) return asuint64(x) >> 63 ? math_uflow(bias != 0) : math_oflow(bias != 0);
    special = true;
  }
  const exp_coeffs *k = exp_coeffs_base();
  if (__builtin_expect(special, 0)) {
    double kd = k->invln2n * x + k->shift;
    u64 ki = asuint64(kd);
    kd -= k->shift;
    double r = x + kd * k->negln2hin + kd * k->negln2lon;
    return exp_tail(r, ki, xtail, true, bias, k);
  }
  double y = exp_fast(x, xtail, k);
  return bias ? -y : y;
}
}  // namespace
}  // namespace kest

using namespace kest;

extern "C" KEST_MATH_EXPORT double KEST_MATH(pow)(double x, double y) noexcept {
  u64 ix = asuint64(x), iy = asuint64(y);
  u32 topx = top12(x), topy = top12(y);
  u64 bias = 0;
  if (topx - 0x001 >= 0x7ff - 0x001 || (topy & 0x7ff) - 0x3be >= 0x43e - 0x3be) {
    if (zeroinfnan(iy)) {
      if (2 * iy == 0) return 1.0;
      if (ix == 0x3ff0000000000000) return 1.0;
      if (2 * ix > 2 * 0x7ff0000000000000ull || 2 * iy > 2 * 0x7ff0000000000000ull) return x + y;
      if (2 * ix == 2 * 0x3ff0000000000000ull) return 1.0;
      if ((2 * ix < 2 * 0x3ff0000000000000ull) == !(iy >> 63)) return 0.0;
      return y * y;
    }
    if (zeroinfnan(ix)) {
      double x2 = x * x;
      u32 neg = (ix >> 63) && checkint(iy) == 1;
      if (neg) x2 = -x2;
      if (iy >> 63) return x2 == 0 ? math_divzero(neg) : 1 / x2;
      return x2;
    }
    if (ix >> 63) {
      int yint = checkint(iy);
      if (yint == 0) return math_invalid(x);
      if (yint == 1) bias = sign_bias;
      ix &= 0x7fffffffffffffff;
      topx &= 0x7ff;
    }
    if ((topy & 0x7ff) - 0x3be >= 0x43e - 0x3be) {
      if (ix == 0x3ff0000000000000) return bias ? -1.0 : 1.0;
      if ((topy & 0x7ff) < 0x3be) return ix > 0x3ff0000000000000 ? 1.0 + y : 1.0 - y;
      return (ix > 0x3ff0000000000000) == (topy < 0x800) ? math_oflow(0) : math_uflow(0);
    }
    if (topx == 0) ix = (asuint64(x * 0x1p52) & 0x7fffffffffffffff) - (52ull << 52);
  }
  double lo;
  double hi = pow_log(ix, lo);
  double ehi = y * hi;
  double elo = y * lo + __builtin_fma(y, hi, -ehi);
  return pow_exp(ehi, elo, bias);
}
