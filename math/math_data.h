// The constant tables of the mathematics library (generated into math_data.cpp by
// tools/gen-math-tables.py).
#pragma once

#include "support/types.h"

// Declarations of the library's own internal names: referred to directly, not through the GOT.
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
// Bessel functions (math/bessel_data.cpp, tools/gen-bessel-tables.py): power series forms below
// 0.75, pieces with the nearest zero factored out up to 32, modulus and phase from 32 on.
extern const double bessel_j0_small[14], bessel_j1_small[14], bessel_y0_small[15], bessel_y1_small[15];
extern const double bessel_j0_pieces[37][20], bessel_j1_pieces[37][20], bessel_y0_pieces[37][20],
    bessel_y1_pieces[37][20];
extern const double bessel_phase0[23], bessel_phase1[23], bessel_modulus0[8], bessel_modulus1[8];
extern const double bessel_log_table[65][2];
}  // namespace kest

#pragma GCC visibility pop
