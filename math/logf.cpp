// logf, log2f, log10f and log1pf, evaluated in double: x = 2^k z, z in [0x1.66p-1, 0x1.66p0)
// split into 16 sub-intervals, log x = k ln2 + log c + log1p(z/c - 1) with a Taylor polynomial.
#include "math/math_data.h"
#include "math/math_internal.h"

namespace kest {
namespace {
constexpr double ln2 = 0x1.62e42fefa39efp-1;

// log(1+r) - r for |r| < 2^-4.4, as r^2 P(r); the coefficients with ln2 (logf) or 1/ln2 (log2f)
// after them, loaded in pairs from one base.
constexpr double p0 = -0.5, p1 = 0x1.5555555555555p-2, p2 = -0x1p-2, p3 = 0x1.999999999999ap-3,
                 p4 = -0x1.5555555555555p-3, p5 = 0x1.2492492492492p-3, p6 = -0x1p-3;
alignas(64) constexpr double logf_k[8] = {p0, p1, p2, p3, p4, p5, p6, 0x1.62e42fefa39efp-1};
// log2f: log2(1 + r) = r (1/ln2 + r P(r)/ln2), the coefficients divided by ln2 beforehand.
constexpr double invln2 = 0x1.71547652b82fep0;
alignas(64) constexpr double log2f_k[8] = {p0 * invln2, p1 * invln2, p2 * invln2, p3 * invln2,
                                           p4 * invln2, p5 * invln2, p6 * invln2, invln2};
inline const double *logf_base(const double *k = logf_k) {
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

// logf and log2f of a positive normal finite x: the reduction of log_core on the float's own bits,
// the reduced argument with one rounding, and the polynomial in Horner form with fused
// multiply-adds (one instruction per coefficient).
struct logf_parts {
  double kd, logc, r, minus_one;  // -1 kept in its register for 1 + r P as r P - (-1)
};
inline logf_parts logf_reduce(u32 ix, const logf_entry *table) {
  u32 tmp = ix - 0x3f330000;
  double_pair c = load_pair(table + (tmp >> 19) % 16);  // invc, logc
  u32 kbits = tmp & 0xff800000;
  float z = asfloat(ix - kbits);
  // k = kbits / 2^23 as a signed number: one fixed-point conversion.
  double m1 = opaque(-1.0);
  return {double(i32(kbits)) * 0x1p-23, c.b, __builtin_fma(double(z), c.a, m1), m1};
}
inline double logf_poly(double r, const double *k) {
  double q = __builtin_fma(r, k[6], k[5]);
  q = __builtin_fma(r, q, k[4]);
  q = __builtin_fma(r, q, k[3]);
  q = __builtin_fma(r, q, k[2]);
  q = __builtin_fma(r, q, k[1]);
  return __builtin_fma(r, q, k[0]);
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

// Zero, negative, subnormal, infinite or NaN.
__attribute__((noinline)) static float logf_rare(float x, const logf_entry *table, double kscale, double rscale) {
  float res;
  if (special(x, &res)) return res;
  return float(log_core(x, table, kscale, rscale));
}

KEST_MATH_EXPORT float KEST_MATH(logf)(float x) noexcept {
  u32 ix = asuint(x);
  if (__builtin_expect(ix - 0x00800000 >= 0x7f800000 - 0x00800000, 0)) return logf_rare(x, logf_table, ln2, 1.0);
  const double *k = logf_base();
  logf_parts p = logf_reduce(ix, logf_table);
  double r = p.r, q = __builtin_fma(r, logf_poly(r, k), -p.minus_one);  // log(1 + r) = r q
  return float(__builtin_fma(r, q, __builtin_fma(p.kd, k[7], p.logc)));
}

KEST_MATH_EXPORT float KEST_MATH(log2f)(float x) noexcept {
  u32 ix = asuint(x);
  if (__builtin_expect(ix - 0x00800000 >= 0x7f800000 - 0x00800000, 0))
    return logf_rare(x, log2f_table, 1.0, 0x1.71547652b82fep0);
  const double *k = logf_base(log2f_k);
  logf_parts p = logf_reduce(ix, log2f_table);
  double r = p.r, q = __builtin_fma(r, logf_poly(r, k), k[7]);
  return float(__builtin_fma(r, q, p.kd + p.logc));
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
