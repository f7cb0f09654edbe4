// logf, log2f, log10f and log1pf, evaluated in double: x = 2^k z, z in [0x1.66p-1, 0x1.66p0)
// split into 16 sub-intervals, log x = k ln2 + log c + log1p(z/c - 1) with a Taylor polynomial.
#include "math/math_data.h"
#include "math/math_internal.h"

namespace kest {
namespace {
constexpr double ln2 = 0x1.62e42fefa39efp-1;

// log(1+r) - r for |r| < 2^-4.4, as r^2 P(r); the coefficients (and ln2) loaded from one base.
alignas(64) constexpr double logf_k[8] = {-0.5, 0x1.5555555555555p-2, -0x1p-2, 0x1.999999999999ap-3,
                                          -0x1.5555555555555p-3, 0x1.2492492492492p-3, -0x1p-3,
                                          0x1.62e42fefa39efp-1};
inline const double *logf_base() {
  const double *k = logf_k;
  __asm__("" : "+r"(k));
  return k;
}
inline double log1p_tail(double r, const double *k = logf_base()) {
  double r2 = r * r;
  return r2 * (k[0] + r * k[1] + r2 * (k[2] + r * k[3]) + r2 * r2 * (k[4] + r * k[5] + r2 * k[6]));
}

// log of a positive normal double (the table is indexed by the bits of the double).
inline double log_core(double x, const logf_entry *table, double kscale, double rscale) {
  u64 ix = asuint64(x);
  u64 tmp = ix - 0x3fe6600000000000;
  int i = int((tmp >> 48) % 16);
  i64 k = i64(tmp) >> 52;
  double z = asdouble(ix - (tmp & 0xfffull << 52));
  double r = z * table[i].invc - 1.0;
  return double(k) * kscale + table[i].logc + (r + log1p_tail(r)) * rscale;
}

// The special inputs; a subnormal is returned scaled to a normal double.
inline bool special(float x, float *res) {
  u32 ix = asuint(x);
  if (ix - 0x00800000 < 0x7f800000 - 0x00800000) return false;
  if ((ix << 1) == 0) *res = math_divzerof(1);
  else if (ix == 0x7f800000) *res = x;
  else if ((ix >> 31) || (ix << 1) > 0xff000000) *res = math_invalidf(x);
  else return false;  // subnormal: exact in double
  return true;
}
}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

KEST_MATH_EXPORT float KEST_MATH(logf)(float x) noexcept {
  float res;
  if (special(x, &res)) return res;
  return float(log_core(x, logf_table, ln2, 1.0));
}

KEST_MATH_EXPORT float KEST_MATH(log2f)(float x) noexcept {
  float res;
  if (special(x, &res)) return res;
  return float(log_core(x, log2f_table, 1.0, 0x1.71547652b82fep0));
}

KEST_MATH_EXPORT float KEST_MATH(log10f)(float x) noexcept {
  float res;
  if (special(x, &res)) return res;
  return float(log_core(x, logf_table, ln2, 1.0) * 0x1.bcb7b1526e50ep-2);
}

KEST_MATH_EXPORT float KEST_MATH(log1pf)(float x) noexcept {
  u32 ix = asuint(x), ax = ix & 0x7fffffff;
  if (ix >= 0xbf800000) {  // x <= -1 or negative NaN
    if (ix == 0xbf800000) return math_divzerof(1);
    return math_invalidf(x);
  }
  if (ax >= 0x7f800000) return ix == 0x7f800000 ? x : math_invalidf(x);
  double d = x;
  if (ax < 0x3d800000) {  // |x| < 2^-4
    if (ax < 0x33000000) {  // |x| < 2^-25
      if (ax < 0x00800000 && ax) force_eval(opaque(x) * x);
      return x;
    }
    double d2 = d * d;
    double d4 = d2 * d2;
    return float(d + log1p_tail(d) + d4 * d4 * (0x1.c71c71c71c71cp-4 * d - 0.1 * d2));
  }
  return float(log_core(1.0 + d, logf_table, ln2, 1.0));  // 1 + x is exact in double here
}
}
