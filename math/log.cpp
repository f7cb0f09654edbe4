// log, log10, log1p and log2 in double.
#include "math/log_core.h"

namespace kest {
namespace {
inline u32 top16(double x) { return u32(asuint64(x) >> 48); }

// Special inputs of the logarithms (zero, negative, infinite, NaN) or a subnormal, which is
// normalised: returns true with *result set when the answer is already known.
inline bool log_special(double x, u64 &ix, double *result) {
  u32 top = top16(x);
  if (top - 0x0010 < 0x7ff0 - 0x0010) return false;
  if ((ix << 1) == 0) {
    *result = math_divzero(1);
    return true;
  }
  if (ix == 0x7ff0000000000000) {
    *result = x;
    return true;
  }
  if ((top & 0x8000) || (top & 0x7ff0) == 0x7ff0) {
    *result = math_invalid(x);
    return true;
  }
  ix = asuint64(x * 0x1p52) - (52ull << 52);
  return false;
}

constexpr double invln10hi = 0x1.bcb7b1526e50ep-2, invln10lo = 0x1.95355baaafad3p-57;
constexpr double invln2hi = 0x1.71547652b82fep0, invln2lo = 0x1.777d0ffda0d24p-56;

// (hi + lo) * (chi + clo) rounded once at the end.
inline double scale_dd(double hi, double lo, double chi, double clo) {
  double p = hi * chi;
  double e = __builtin_fma(hi, chi, -p);
  return p + (e + (lo * chi + hi * clo));
}
}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

// Near 1 (the polynomial without table), zero, negative, subnormal, infinite or NaN.
__attribute__((noinline)) static double log_rare(double x) {
  u64 ix = asuint64(x);
  double lo;
  if (ix - 0x3fee000000000000 < 0x3090000000000) {
    if (ix == 0x3ff0000000000000) return 0;
    double hi = log_near1(x - 1.0, lo);
    return hi + lo;
  }
  double res;
  if (log_special(x, ix, &res)) return res;
  double hi = log_table_path(ix, lo);
  return lo + hi;
}

KEST_MATH_EXPORT double KEST_MATH(log)(double x) noexcept {
  u64 ix = asuint64(x);
  u32 top = top16(x);
  // The top 16 bits select the common case: positive, normal, finite and outside [0.9375, 1.0664)
  // (which holds the near-1 interval [1 - 2^-4, 1 + 0x1.09p-4)).
  if (__builtin_expect(top - 0x3fee < 4 || top - 0x0010 >= 0x7ff0 - 0x0010, 0)) return log_rare(x);
  return log_table_fast(ix);
}

KEST_MATH_EXPORT double KEST_MATH(log10)(double x) noexcept {
  u64 ix = asuint64(x);
  double lo, hi;
  if (ix - 0x3fee000000000000 < 0x3090000000000) {
    if (ix == 0x3ff0000000000000) return 0;
    hi = log_near1(x - 1.0, lo);
  } else {
    double res;
    if (log_special(x, ix, &res)) return res;
    hi = log_table_path(ix, lo);
  }
  double s = hi + lo;
  lo = hi - s + lo;
  return scale_dd(s, lo, invln10hi, invln10lo);
}

KEST_MATH_EXPORT double KEST_MATH(log1p)(double x) noexcept {
  u64 ix = asuint64(x);
  double lo;
  if ((ix & 0x7fffffffffffffff) >= 0x7ff0000000000000)
    return ix == 0x7ff0000000000000 ? x : math_invalid(x);
  if (ix >= 0xbff0000000000000) {  // x <= -1
    if (ix == 0xbff0000000000000) return math_divzero(1);
    return math_invalid(x);
  }
  if ((ix << 1) < (0x3c90000000000000ull << 1)) {  // |x| < 2^-54: log1p(x) rounds to x
    return math_check_uflow(x);
  }
  if ((x >= -0x1p-4) && x < 0x1.09p-4) {
    double hi = log_near1(x, lo);
    return hi + lo;
  }
  // u = 1 + x rounded; c is what the rounding lost, log1p(x) = log(u) + c/u to first order.
  double u = 1.0 + x;
  double c = x < 0x1p53 ? (x - (u - 1.0)) / u : 0.0;
  double hi = log_table_path(asuint64(u), lo);
  return hi + (lo + c);
}

KEST_MATH_EXPORT double KEST_MATH(log2)(double x) noexcept {
  u64 ix = asuint64(x);
  if (ix == 0x3ff0000000000000) return 0;
  double res;
  if (log_special(x, ix, &res)) return res;
  // x = 2^k z with z in [0x1.69555p-1, 0x1.69555p0), the sub-interval containing 1 centred on 1.
  u64 tmp = ix - 0x3fe6955500000000;
  int i = int((tmp >> 46) % 64);
  i64 k = i64(tmp) >> 52;
  double z = asdouble(ix - (tmp & 0xfffull << 52));
  const log2_entry &e = log2_table[i];
  // r = z*invc - 1 exactly, as rh + rl.
  double ph = z * e.invc;
  double rl = __builtin_fma(z, e.invc, -ph);
  double rh = ph - 1.0;
  double t1 = rh * invln2hi;
  double t2 = __builtin_fma(rh, invln2hi, -t1) + (rh * invln2lo + rl * invln2hi);
  double kd = double(k);
  double s1 = kd + e.log2c;
  double e1 = (kd - s1) + e.log2c;
  double hi = s1 + t1;
  double bb = hi - s1;
  double e2 = (s1 - (hi - bb)) + (t1 - bb);
  // log2(1+r) - r/ln2 = r^2 Q(r), Q_j = (-1)^(j+1) / ((j+2) ln2).
  constexpr double q0 = -0x1.71547652b82fep-1, q1 = 0x1.ec709dc3a03fdp-2, q2 = -0x1.71547652b82fep-2,
                   q3 = 0x1.2776c50ef9bfep-2, q4 = -0x1.ec709dc3a03fdp-3, q5 = 0x1.a61762a7aded9p-3,
                   q6 = -0x1.71547652b82fep-3, q7 = 0x1.484b13d7c02a9p-3, q8 = -0x1.2776c50ef9bfep-3,
                   q9 = 0x1.0c9a84994022dp-3;
  double r2 = rh * rh;
  // Horner form with fused multiply-adds: one instruction per coefficient.
  double q = __builtin_fma(rh, q9, q8);
  q = __builtin_fma(rh, q, q7);
  q = __builtin_fma(rh, q, q6);
  q = __builtin_fma(rh, q, q5);
  q = __builtin_fma(rh, q, q4);
  q = __builtin_fma(rh, q, q3);
  q = __builtin_fma(rh, q, q2);
  q = __builtin_fma(rh, q, q1);
  q = __builtin_fma(rh, q, q0);
  // r^2 = rh^2 + 2 rh rl: rl is small against 1, not against r, so the cross term counts.
  double lo = e1 + e2 + e.log2c_lo + t2 + __builtin_fma(r2, q, rh * rl * (2 * q0));
  return hi + lo;
}
}
