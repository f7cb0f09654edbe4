// powf: log2(x) in double from the 16-entry table, y*log2(x) in double, and 2^(y log2 x) from
// the 32-entry exponential table; the conversion to float rounds once.
#include "math/math_data.h"
#include "math/math_internal.h"

namespace kest {
namespace {
// Adding 1.5 * 2^52 leaves the nearest integer in the sum's low bits, and subtracting it again
// gives that integer as a double.
constexpr double shift = 0x1.8p52;

// 0: not an integer, 1: odd, 2: even.
int checkintf(u32 iy) {
  int e = int(iy >> 23 & 0xff);
  if (e < 0x7f) return 0;
  if (e > 0x7f + 23) return 2;
  if (iy & ((1u << (0x7f + 23 - e)) - 1)) return 0;
  // For y = 1 this is bit 23, the lowest exponent bit, set in 0x7f, so 1 counts as odd.
  if (iy & (1u << (0x7f + 23 - e))) return 1;
  return 2;
}
// Doubling drops the sign, and zero wraps to the maximum, so one comparison catches zero, infinity
// and NaN.
bool zeroinfnanf(u32 i) { return 2 * i - 1 >= 2u * 0x7f800000 - 1; }

inline double log2_core(double x) {
  u64 ix = asuint64(x);
  u64 tmp = ix - 0x3fe6600000000000;
  int i = int((tmp >> 48) % 16);
  i64 k = i64(tmp) >> 52;
  // Removing k from the exponent leaves z in about [0.699, 1.398): x = 6 gives k = 3, i = 1, z =
  // 0.75.
  double z = asdouble(ix - (tmp & 0xfffull << 52));
  double r = z * log2f_table[i].invc - 1.0;
  double r2 = r * r;
  double p = r * 0x1.71547652b82fep0 +
             r2 * (-0x1.71547652b82fep-1 + r * 0x1.ec709dc3a03fdp-2 + r2 * (-0x1.71547652b82fep-2 + r * 0x1.2776c50ef9bfep-2) +
                   r2 * r2 * (-0x1.ec709dc3a03fdp-3 + r * 0x1.a61762a7aded9p-3 + r2 * -0x1.71547652b82fep-3));
  return double(k) + log2f_table[i].logc + p;
}

// 2^z, |z| < 150, with the sign of the result.
inline float exp2_signed(double z, u32 neg) {
  constexpr double c1 = 0x1.62e42fefa39efp-6, c2 = 0x1.ebfbdff82c58fp-13, c3 = 0x1.c6b08d704a0c0p-20,
                   c4 = 0x1.3b2ab6fba4e77p-27;
  double kd = z * 32 + shift;
  u64 ki = asuint64(kd);
  kd -= shift;
  double r = z * 32 - kd;
  // With ki = 32n + j, the shift adds n to the exponent and j << 47 below it, which the table
  // entry must already offset. z = 2.5 gives ki % 32 = 16, n = 2.
  double s = asdouble(expf_table[ki % 32] + (ki << 47) + (u64(neg) << 63));
  double r2 = r * r;
  return float(s + s * (r * c1 + r2 * (c2 + r * c3 + r2 * c4)));
}
}  // namespace
}  // namespace kest

using namespace kest;

extern "C" KEST_MATH_EXPORT float KEST_MATH(powf)(float x, float y) noexcept {
  u32 ix = asuint(x), iy = asuint(y);
  u32 neg = 0;
  if (ix - 0x00800000 >= 0x7f800000 - 0x00800000 || zeroinfnanf(iy)) {
    if (zeroinfnanf(iy)) {
      // These two tests precede the NaN test because x^0 and 1^y are 1 even for NaN.
      if (2 * iy == 0) return 1.0f;
      if (ix == 0x3f800000) return 1.0f;
      if (2 * ix > 2u * 0x7f800000 || 2 * iy > 2u * 0x7f800000) return x + y;
      if (2 * ix == 2 * 0x3f800000) return 1.0f;
      // True for |x| < 1 with y = +inf, or |x| > 1 with y = -inf.
      if ((2 * ix < 2 * 0x3f800000) == !(iy >> 31)) return 0.0f;
      return y * y;
    }
    if (zeroinfnanf(ix)) {
      float x2 = x * x;
      u32 n = (ix >> 31) && checkintf(iy) == 1;
      if (n) x2 = -x2;
      if (iy >> 31) return x2 == 0 ? math_divzerof(n) : 1 / x2;
      return x2;
    }
    // Negative finite x, or a subnormal (exact in double).
    if (ix >> 31) {
      int yint = checkintf(iy);
      if (yint == 0) return math_invalidf(x);
      if (yint == 1) neg = 1;
      ix &= 0x7fffffff;
    }
  }
  double l = log2_core(double(asfloat(ix)));
  double z = double(y) * l;
  if (!(z < 128)) return math_oflowf(neg);
  // 2^-150 is half the smallest subnormal float, a tie that rounds to even, hence zero.
  if (z <= -150) return math_uflowf(neg);
  return exp2_signed(z, neg);
}
