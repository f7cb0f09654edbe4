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
