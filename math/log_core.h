// The shared part of the double logarithms: the table path (x = 2^k z, z near c_i,
// log x = k ln2 + log c_i + log1p(z/c_i - 1)) and the near-1 polynomial, both giving the result as
// an unevaluated sum hi + lo so that log10 and log1p can scale or correct it without another
// rounding.
#pragma once

#include "math/math_data.h"
#include "math/math_internal.h"

namespace kest {

inline constexpr double log_ln2hi = 0x1.62e42fefa3800p-1, log_ln2lo = 0x1.ef35793c7673p-45;

// The coefficients as one record, so that each is one load from a single base address.
struct log_coeffs {
  double b[11];  // near 1
  double a[5];   // table path
  double ln2hi, ln2lo, one;
};
alignas(64) inline constexpr log_coeffs log_k = {
    {-0.5, 0.3333333333333352, -0.24999999999998432, 0.19999999999320328, -0.16666666669929706,
     0.14285715076560868, -0.12499997863982555, 0.11110712032936046, -0.10000486757818193,
     0.09181994006195467, -0.08328363062289341},
    {-0x1.0000000000001p-1, 0x1.555555551305bp-2, -0x1.fffffffeb459p-3, 0x1.999b324f10111p-3,
     -0x1.55575e506c89fp-3},
    0x1.62e42fefa3800p-1,
    0x1.ef35793c7673p-45,
    1.0};

// The record through an opaque pointer: the compiler then loads the coefficients relative to one
// base register instead of materialising each as a separate literal.
inline const log_coeffs *log_coeffs_base() {
  const log_coeffs *k = &log_k;
  __asm__("" : "+r"(k));
  return k;
}

// log(1 + r) for r in [-2^-4, 0x1.09p-4): r + B0 r^2 + r^3 (B1 + ... + B10 r^9), with r^2/2 taken
// exactly through the top 26 bits of r.
inline double log_near1(double r, double &lo) {
  const double *c = log_coeffs_base()->b;
  const double b0 = c[0], b1 = c[1], b2 = c[2], b3 = c[3], b4 = c[4], b5 = c[5], b6 = c[6], b7 = c[7],
               b8 = c[8], b9 = c[9], b10 = c[10];
  double r2 = r * r;
  double r3 = r * r2;
  double p = r3 * (b1 + r * b2 + r2 * (b3 + r * b4) +
                   r2 * r2 * (b5 + r * b6 + r2 * (b7 + r * b8) + r2 * r2 * (b9 + r * b10)));
  double rhi = r + r * 0x1p27 - r * 0x1p27;
  double rlo = r - rhi;
  double w = rhi * rhi * b0;  // exact: rhi has 26 bits
  double hi = r + w;
  lo = r - hi + w;
  lo += b0 * rlo * (rhi + r);
  lo += p;
  return hi;
}

// x = asdouble(ix) positive, normal, finite, not near 1.
inline double log_table_path(u64 ix, double &lo) {
  const log_coeffs *kc = log_coeffs_base();
  const double *c = kc->a;
  const double a0 = c[0], a1 = c[1], a2 = c[2], a3 = c[3], a4 = c[4];
  u64 tmp = ix - 0x3fe6000000000000;
  int i = int((tmp >> 45) % 128);
  i64 k = i64(tmp) >> 52;
  u64 iz = ix - (tmp & 0xfffull << 52);
  double z = asdouble(iz);
  double invc = log_table[i].invc, logc = log_table[i].logc;
  // r = z*invc - 1 kept exact as r + rl (rl is tiny against 1 but not always against r).
  double ph = z * invc;
  double rl = __builtin_fma(z, invc, -ph);
  double r = ph - 1.0;
  double kd = double(k);
  // k*Ln2hi is exact; the rounding error of adding logc is kept (fast two-sum: |k Ln2hi| >= |logc|
  // whenever k != 0, and the sum is exact when k = 0).
  double a = kd * kc->ln2hi;
  double w = a + logc;
  double werr = (a - w) + logc;
  double hi = w + r;
  lo = w - hi + r + (kd * kc->ln2lo + werr);
  double r2 = r * r;
  lo += (rl - r * rl) + r2 * a0 + r * r2 * (a1 + r * a2 + r2 * (a3 + r * a4));
  return hi;
}

// The table path of log itself (x positive, normal, finite, not near 1), with the same exact
// reduced argument and carried errors as log_table_path, the products added through fused
// multiply-adds, k converted by one fixed-point conversion and the polynomial in Horner form.
__attribute__((always_inline)) inline double log_table_fast(u64 ix) {
  const log_coeffs *kc = log_coeffs_base();
  const double *c = kc->a;
  u64 tmp = ix - 0x3fe6000000000000;
  const log_entry *e = log_table + (tmp >> 45) % 128;
  double_pair ic = load_pair(e);  // invc, logc
  u64 kbits = tmp & 0xfffull << 52;
  double z = asdouble(ix - kbits);
  double kd = exponent_bits_value(kbits);
  double ph = z * ic.a;
  double rl = __builtin_fma(z, ic.a, -ph);
  double r = ph - kc->one;  // exact: r + rl = z invc - 1
  double a = kd * kc->ln2hi;  // exact
  double w = a + ic.b;
  double werr = (a - w) + ic.b;
  double hi = w + r;
  double lo = (w - hi) + r;
  lo += __builtin_fma(kd, kc->ln2lo, werr) + __builtin_fma(-r, rl, rl);
  double p = __builtin_fma(r, __builtin_fma(r, __builtin_fma(r, __builtin_fma(r, c[4], c[3]), c[2]), c[1]), c[0]);
  return __builtin_fma(r * r, p, lo) + hi;
}

}  // namespace kest

namespace kest {
// log(wh + wl) for wh positive and normal, wl tiny against wh: rounded once.
inline double log_dd(double wh, double wl) {
  u64 ix = asuint64(wh);
  double hi, lo;
  if (ix - 0x3fee000000000000 < 0x3090000000000) hi = log_near1(wh - 1.0, lo);
  else hi = log_table_path(ix, lo);
  return hi + (lo + wl / wh);
}
// The same as hi + lo, for callers that scale the result.
inline double log_dd2(double wh, double wl, double &lo) {
  u64 ix = asuint64(wh);
  double hi;
  if (ix - 0x3fee000000000000 < 0x3090000000000) hi = log_near1(wh - 1.0, lo);
  else hi = log_table_path(ix, lo);
  lo += wl / wh;
  double s = hi + lo;
  lo = (hi - s) + lo;
  return s;
}
}  // namespace kest
