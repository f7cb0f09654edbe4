// fmod, remainder (drem), remquo in the three formats: exact long division on the significands,
// one quotient bit per step, so the remainder is always exact.
#include "math/math_internal.h"

namespace kest {
namespace {

template <class T> using bits_t = typename fp_traits<T>::bits;

// |x| as m * 2^(e - bias - mant) with the leading bit of m at position mant (subnormals are
// normalised, giving e <= 0).
template <class T> void unpack(T x, int &e, bits_t<T> &m) {
  using tr = fp_traits<T>;
  auto b = tr::to_bits(x);
  e = int((b >> tr::mant) & tr::exp_max);
  m = b & ((bits_t<T>(1) << tr::mant) - 1);
  if (e == 0) {
    e = 1;
    while (!(m >> tr::mant)) {
      m <<= 1;
      e--;
    }
  } else {
    m |= bits_t<T>(1) << tr::mant;
  }
}

// The value m * 2^(e - bias - mant) with the given sign; exact because it is a remainder.
template <class T> T pack(bits_t<T> m, int e, bool neg) {
  using tr = fp_traits<T>;
  bits_t<T> sign = bits_t<T>(neg) << (tr::width - 1);
  if (m == 0) return tr::from_bits(sign);
  while (!(m >> tr::mant)) {
    m <<= 1;
    e--;
  }
  if (e > 0) return tr::from_bits(sign | (bits_t<T>(e) << tr::mant) | (m & ((bits_t<T>(1) << tr::mant) - 1)));
  return tr::from_bits(sign | (m >> (1 - e)));
}

template <class T> bool is_special(T x) {
  using tr = fp_traits<T>;
  return ((tr::to_bits(x) >> tr::mant) & tr::exp_max) == bits_t<T>(tr::exp_max);
}
template <class T> bool sign_bit(T x) { return fp_traits<T>::to_bits(x) >> (fp_traits<T>::width - 1); }
template <class T> T abs_of(T x) {
  using tr = fp_traits<T>;
  return tr::from_bits(tr::to_bits(x) & ~(bits_t<T>(1) << (tr::width - 1)));
}

// |x| mod |y| for finite x and nonzero finite y with |x| >= |y|; q receives the low bits of the
// integer quotient.
template <class T> T mod_core(T x, T y, u32 &q) {
  int ex, ey;
  bits_t<T> mx, my;
  unpack(x, ex, mx);
  unpack(y, ey, my);
  q = 0;
  for (; ex > ey; ex--) {
    if (mx >= my) {
      mx -= my;
      q++;
    }
    mx <<= 1;
    q <<= 1;
  }
  if (mx >= my) {
    mx -= my;
    q++;
  }
  return pack<T>(mx, ey, false);
}

template <class T> T fmod_t(T x, T y) {
  if (y == 0 || is_special(x) || y != y) return (x * y) / (x * y);
  T ax = abs_of(x), ay = abs_of(y);
  if (!(ax >= ay)) return x;
  u32 q;
  T r = mod_core(ax, ay, q);
  return sign_bit(x) ? -r : r;
}

template <class T> T remquo_t(T x, T y, int *quo) {
  *quo = 0;
  if (y == 0 || is_special(x) || y != y) return (x * y) / (x * y);
  T ax = abs_of(x), ay = abs_of(y);
  u32 q = 0;
  T r = ax;
  if (ax >= ay) r = mod_core(ax, ay, q);
  // Round the quotient to nearest, ties to even: r is now in [0, |y|). When r >= |y|/2 the
  // difference |y| - r is exact.
  if (r != 0) {
    T d = ay - r;
    if (r > d || (r == d && (q & 1))) {
      r = -d;
      q++;
    }
  }
  int qq = int(q & 0x7fffffff);
  *quo = sign_bit(x) != sign_bit(y) ? -qq : qq;
  return sign_bit(x) ? -r : r;
}

}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {
KEST_MATH_EXPORT double KEST_MATH(fmod)(double x, double y) noexcept { return fmod_t(x, y); }
KEST_MATH_EXPORT float KEST_MATH(fmodf)(float x, float y) noexcept { return fmod_t(x, y); }
KEST_MATH_EXPORT ld_t KEST_MATH(fmodl)(ld_t x, ld_t y) noexcept { return fmod_t(x, y); }

KEST_MATH_EXPORT double KEST_MATH(remquo)(double x, double y, int *q) noexcept { return remquo_t(x, y, q); }
KEST_MATH_EXPORT float KEST_MATH(remquof)(float x, float y, int *q) noexcept { return remquo_t(x, y, q); }
KEST_MATH_EXPORT ld_t KEST_MATH(remquol)(ld_t x, ld_t y, int *q) noexcept { return remquo_t(x, y, q); }

KEST_MATH_EXPORT double KEST_MATH(remainder)(double x, double y) noexcept {
  int q;
  return remquo_t(x, y, &q);
}
KEST_MATH_EXPORT float KEST_MATH(remainderf)(float x, float y) noexcept {
  int q;
  return remquo_t(x, y, &q);
}
KEST_MATH_EXPORT ld_t KEST_MATH(remainderl)(ld_t x, ld_t y) noexcept {
  int q;
  return remquo_t(x, y, &q);
}
}
KEST_MATH_ALIAS(remainder, drem);
KEST_MATH_ALIAS(remainderf, dremf);
