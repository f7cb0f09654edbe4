// The binary128 rounding functions. ceill, floorl, truncl and roundl clear fraction bits directly
// (exact, no exception); rintl adds and subtracts 2^112 so that the current rounding mode decides
// and inexact is raised; nearbyintl does the same and then restores the inexact flag.
#include "math/math_internal.h"

namespace kest {
namespace {
using u128 = unsigned __int128;
constexpr u128 sign_bit = u128(1) << 127;

enum class toward { zero, up, down, nearest_away };

ld_t round_bits(ld_t x, toward dir) {
  u128 b = asu128(x);
  int e = int((b >> 112) & 0x7fff) - 16383;
  bool neg = b >> 127;
  if (e >= 112) return x;  // integral, infinite or NaN
  if (e < 0) {
    if ((b & ~sign_bit) == 0) return x;
    u128 one = u128(16383) << 112;
    switch (dir) {
      case toward::zero: return ldfrom128(b & sign_bit);
      case toward::up: return ldfrom128(neg ? sign_bit : one);
      case toward::down: return ldfrom128(neg ? sign_bit | one : 0);
      case toward::nearest_away:
        return ldfrom128((b & sign_bit) | (e == -1 ? one : 0));
    }
  }
  u128 m = (u128(1) << (112 - e)) - 1;
  if ((b & m) == 0) return x;
  switch (dir) {
    case toward::zero: break;
    case toward::up:
      if (!neg) b += m;
      break;
    case toward::down:
      if (neg) b += m;
      break;
    case toward::nearest_away: b += (m >> 1) + 1; break;
  }
  return ldfrom128(b & ~m);
}

ld_t rint_core(ld_t x) {
  u128 b = asu128(x);
  int e = int((b >> 112) & 0x7fff) - 16383;
  if (e >= 112) return x;
  constexpr ld_t two112 = KEST_LD(0x1p112);
  ld_t r = (b >> 127) ? opaque(x - two112) + two112 : opaque(x + two112) - two112;
  // An integral result of zero keeps the sign of x.
  if (r == 0) return ldfrom128(b & sign_bit);
  return r;
}
}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {
KEST_MATH_EXPORT ld_t KEST_MATH(ceill)(ld_t x) noexcept { return round_bits(x, toward::up); }
KEST_MATH_EXPORT ld_t KEST_MATH(floorl)(ld_t x) noexcept { return round_bits(x, toward::down); }
KEST_MATH_EXPORT ld_t KEST_MATH(truncl)(ld_t x) noexcept { return round_bits(x, toward::zero); }
KEST_MATH_EXPORT ld_t KEST_MATH(roundl)(ld_t x) noexcept { return round_bits(x, toward::nearest_away); }
KEST_MATH_EXPORT ld_t KEST_MATH(rintl)(ld_t x) noexcept { return rint_core(x); }
KEST_MATH_EXPORT ld_t KEST_MATH(nearbyintl)(ld_t x) noexcept {
#if defined(__aarch64__)
  u32 saved = read_fpsr();
  ld_t r = rint_core(x);
  write_fpsr((read_fpsr() & ~fe_inexact) | (saved & fe_inexact));
  return r;
#else
  return rint_core(x);
#endif
}
// Conversion of an out-of-range value raises invalid.
KEST_MATH_EXPORT long KEST_MATH(lrintl)(ld_t x) noexcept { return long(rint_core(x)); }
KEST_MATH_EXPORT long long KEST_MATH(llrintl)(ld_t x) noexcept { return (long long)(rint_core(x)); }
KEST_MATH_EXPORT long KEST_MATH(lroundl)(ld_t x) noexcept { return long(round_bits(x, toward::nearest_away)); }
KEST_MATH_EXPORT long long KEST_MATH(llroundl)(ld_t x) noexcept {
  return (long long)(round_bits(x, toward::nearest_away));
}
}
