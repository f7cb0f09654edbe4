// The constant tables of the mathematics library (generated into math_data.cpp by
// tools/gen-math-tables.py).
#pragma once

#include "support/types.h"

// The tables are internal to the library: reached directly, not through the global offset table.
#pragma GCC visibility push(hidden)

namespace kest {

struct log_entry {
  double invc, logc;
};
struct log2_entry {
  double invc, log2c, log2c_lo;
};
struct pow_entry {
  double invc, logc, logctail;
};
struct logf_entry {
  double invc, logc;
};

extern const u64 exp_table[2 * 128];
extern const double exp2_poly[5];
extern const u64 expf_table[32];
extern const log_entry log_table[128];
extern const log2_entry log2_table[64];
extern const pow_entry pow_log_table[128];
extern const logf_entry logf_table[16];
extern const logf_entry log2f_table[16];
extern const u32 two_over_pi_chunks[720];
extern const double sin_poly[8];
extern const double cos_poly[8];
extern const double sinf_poly[4];
extern const double cosf_poly[5];

}  // namespace kest

namespace kest {
extern const double atan_poly[13];
extern const double asin_poly[14];
}  // namespace kest

namespace kest {
extern const double tanh_poly[13];
extern const double asinh_poly[16];
extern const double atanh_poly[16];
}  // namespace kest

namespace kest {
extern const double erf_small_poly[12];
extern const double erfc_pieces[6][23];
extern const double erfc_tail_poly[14];
}  // namespace kest

namespace kest {
extern const double lgamma_p1[28];
extern const double lgamma_p2[28];
extern const double lgamma_stirling[10];
}  // namespace kest
namespace kest {
extern const double lgamma_pm[26];
}  // namespace kest
namespace kest {
extern const double bessel_j0_small[21], bessel_j1_small[21], bessel_y0_small[21], bessel_y1_small[21];
extern const double bessel_j0_mid[19][22], bessel_j1_mid[19][22], bessel_y0_mid[19][22], bessel_y1_mid[19][22];
extern const double bessel_y0_zero1[22];
extern const double bessel_p0_asym[17], bessel_q0_asym[17], bessel_p1_asym[17], bessel_q1_asym[17];
}  // namespace kest

#pragma GCC visibility pop
