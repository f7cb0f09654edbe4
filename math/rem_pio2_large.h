// The reduction of huge arguments modulo pi/2 shared by the three precisions.
#pragma once

#include "support/types.h"

namespace kest {

// The reduced argument as a sign, the exponent of its leading bit and 192 bits of significand
// (m[0] most significant, leading bit set): |y| = 0.m * 2^(exp + 1), i.e. leading bit of weight
// 2^exp.
struct reduced_arg {
  int n;
  bool neg;
  int exp;
  u64 m[3];
};

// x = M * 2^q with M given as np 24-bit pieces, most significant first; extra is the number of
// 24-bit limbs of x * 2/pi kept (about 10 for double, 16 for binary128). Returns n mod 8 and the
// reduced argument y = x - n pi/2 in |y| <= pi/4.
int rem_pio2_large_core(const u32 *piece, int np, int q, int extra, reduced_arg &out);

}  // namespace kest
