// The shared part of the table-driven double exponentials: given k (as the low bits of ki) and
// the reduced argument r (+ rlo), 2^(k/128) * e^(r + rlo).
#pragma once

#include "math/math_data.h"
#include "math/math_internal.h"

namespace kest {

// The constants as one record reached through an opaque pointer, so that each is one load from
// a single base register.
struct exp_coeffs {
  double invln2n, shift, negln2hin, negln2lon, c2, c3, c4, c5;
};
alignas(64) inline constexpr exp_coeffs exp_k = {0x1.71547652b82fep7, 0x1.8p52, -0x1.62e42fefa0000p-8,
                                                 -0x1.cf79abc9e3b3ap-47, 0x1.ffffffffffdbdp-2,
                                                 0x1.555555555543cp-3, 0x1.55555cf172b91p-5,
                                                 0x1.1111167a4d017p-7};
inline const exp_coeffs *exp_coeffs_base() {
  const exp_coeffs *k = &exp_k;
  __asm__("" : "+r"(k));
  return k;
}
inline constexpr double exp_c2 = 0x1.ffffffffffdbdp-2, exp_c3 = 0x1.555555555543cp-3,
                        exp_c4 = 0x1.55555cf172b91p-5, exp_c5 = 0x1.1111167a4d017p-7;

// 512 <= |x| < 1024: the scale 2^(k/128) may be outside the double range, so the result is
// assembled from a scale moved into range and a final multiplication that overflows or
// underflows (once, correctly rounded).
inline double exp_special_scale(double tmp, u64 sbits, u64 ki) {
  if ((ki & 0x80000000) == 0) {
    sbits -= 1009ull << 52;
    double scale = asdouble(sbits);
    return 0x1p1009 * (scale + scale * tmp);
  }
  sbits += 1022ull << 52;
  double scale = asdouble(sbits);
  double y = scale + scale * tmp;
  if (__builtin_fabs(y) < 1.0) {
    // The result is subnormal: round only once, in the final addition.
    double one = y < 0 ? -1.0 : 1.0;
    double lo = scale - y + scale * tmp;
    double hi = one + y;
    lo = one - hi + y + lo;
    y = opaque(hi + lo) - one;
    if (y == 0) y = asdouble(sbits & 0x8000000000000000);
    if (tmp != 0) force_eval(opaque(0x1p-1022) * 0x1p-1022);  // underflow: the result was rounded
  }
  return y * 0x1p-1022;
}

// Returns the scale 2^(k/128) and sets tmp so that the result is scale + scale * tmp.
inline double exp_scale(double r, u64 ki, double rlo, double &tmp) {
  u64 idx = 2 * (ki % 128);
  double tail = asdouble(exp_table[idx]);
  u64 sbits = exp_table[idx + 1] + (ki << 45);
  r += rlo;
  double r2 = r * r;
  tmp = tail + r + r2 * (exp_c2 + r * exp_c3) + r2 * r2 * (exp_c4 + r * exp_c5);
  return asdouble(sbits);
}

// The bits of the table word t plus ki << 45, formed in the floating-point registers, where kd
// (the rounded z + Shift) already holds ki in its low bits: no move to the integer registers and
// back.
inline double exp_add_index_bits(double t, double kd) {
#if defined(__aarch64__)
  double s;
  __asm__("shl %d0, %d1, #45\n\tadd %d0, %d0, %d2" : "=&w"(s) : "w"(kd), "w"(t));
  return s;
#else
  return asdouble(asuint64(t) + (asuint64(kd) << 45));
#endif
}

// The ordinary case of exp(x + xtail), |x| < 512: the reduction and polynomial of exp_tail with
// fused multiply-adds (each product is added without a separate rounding), 2^(k/128) taken from
// the table with one paired load and e^r - 1 evaluated in Horner form.
inline double exp_fast(double x, double xtail, const exp_coeffs *k) {
  double kd = __builtin_fma(x, k->invln2n, k->shift);
  u64 ki = asuint64(kd);
  double kn = kd - k->shift;
  double r = __builtin_fma(kn, k->negln2hin, x);
  r = __builtin_fma(kn, k->negln2lon, r) + xtail;
  const u64 *t = exp_table + 2 * (ki % 128);
  __asm__("" : "+r"(t));  // one address for both words, so that they are one paired load
  double tail = asdouble(t[0]);
  double scale = exp_add_index_bits(asdouble(t[1]), kd);
  double p = __builtin_fma(r, __builtin_fma(r, __builtin_fma(r, k->c5, k->c4), k->c3), k->c2);
  double tmp = __builtin_fma(r * r, p, tail + r);
  return __builtin_fma(scale, tmp, scale);
}

// bias (0 or 1 << 18) sets the sign of the result: it lands on the sign bit of the scale.
inline double exp_tail(double r, u64 ki, double rlo, bool special, u64 bias = 0,
                       const exp_coeffs *k = exp_coeffs_base()) {
  u64 idx = 2 * (ki % 128);
  double tail = asdouble(exp_table[idx]);
  u64 sbits = exp_table[idx + 1] + ((ki + bias) << 45);
  double rr = r + rlo;
  double r2 = rr * rr;
  double tmp = tail + rr + r2 * (k->c2 + rr * k->c3) + r2 * r2 * (k->c4 + rr * k->c5);
  if (special) return exp_special_scale(tmp, sbits, ki);
  double scale = asdouble(sbits);
  return scale + scale * tmp;
}

}  // namespace kest
