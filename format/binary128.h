// The IEEE binary128 type that `long double` is on this platform, and access to its fields.
// The host tests build the same code with the compiler's __float128, which has the same layout.
#pragma once

#include "support/types.h"

namespace kest {

#ifdef KEST_HOST_TEST
using f128 = __float128;
#else
using f128 = long double;
static_assert(sizeof(long double) == 16 && __LDBL_MANT_DIG__ == 113, "long double must be binary128");
#endif

using u128 = unsigned __int128;

inline constexpr int f128_mantissa_bits = 113;  // with the implicit bit
inline constexpr int f128_exponent_bias = 16383;
inline constexpr int f128_exponent_max = 32767;  // field value of infinities and NaNs

inline u128 f128_bits(f128 x) {
  u128 b;
  __builtin_memcpy(&b, &x, sizeof b);
  return b;
}

inline f128 f128_from_bits(u128 b) {
  f128 x;
  __builtin_memcpy(&x, &b, sizeof x);
  return x;
}

inline constexpr u128 f128_fraction_mask = ((u128)1 << 112) - 1;

// 2^e as binary128 for -16494 <= e <= 16383, built from its fields (no arithmetic, so exact).
inline f128 f128_power_of_two(int e) {
  if (e >= -16382) return f128_from_bits((u128)(e + f128_exponent_bias) << 112);
  return f128_from_bits((u128)1 << (e + 16494));
}

}  // namespace kest
