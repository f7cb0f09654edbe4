// Exponent and representation: frexp, ldexp, scalbn, scalbln, ilogb, logb, modf, copysign,
// nextafter, nexttoward, nan, significand, scalb, fdim, and the long double forms of fabs, fmax
// and fmin. One template per function over the three formats; all work on the fields of the
// representation.
#include "math/math_internal.h"

namespace kest {
namespace {

template <class T> using bits_t = typename fp_traits<T>::bits;
template <class T> constexpr bits_t<T> sign_mask = bits_t<T>(1) << (fp_traits<T>::width - 1);
template <class T> constexpr bits_t<T> mant_mask = (bits_t<T>(1) << fp_traits<T>::mant) - 1;
template <class T> bits_t<T> bits_of(T x) { return fp_traits<T>::to_bits(x); }
template <class T> T from(bits_t<T> b) { return fp_traits<T>::from_bits(b); }
// The mask drops the sign, so the result runs from 0 (zeros and subnormals) to exp_max (infinities
// and NaNs). Callers must treat both ends apart before they subtract the bias.
template <class T> int biased_exp(T x) {
  return int((bits_of(x) >> fp_traits<T>::mant) & fp_traits<T>::exp_max);
}
// 2^n for n in the normal range, built from the exponent bits.
template <class T> T pow2(int n) {
  // In double, n = 3 gives the field 3 + 1023 = 1026 and so 8.0. One step past the range, n =
  // -1023 would give field 0, which reads as zero, and n = 1024 would give infinity.
  return from<T>(bits_t<T>(n + fp_traits<T>::exp_bias) << fp_traits<T>::mant);
}

// Splits x into m * 2^e with 0.5 <= |m| < 1 by overwriting the exponent field and keeping sign and
// mantissa. In double, 8.0 has field 1026, so *e = 1026 - 1022 = 4 and the result is 0.5. Zeros,
// infinities and NaNs come back unchanged with *e = 0, so e is written on every path.
template <class T> T frexp_t(T x, int *e) {
  using tr = fp_traits<T>;
  int ee = biased_exp(x);
  if (ee == 0) {
    if (x == 0) {
      *e = 0;
      return x;
    }
    x = x * pow2<T>(64);
    ee = biased_exp(x) - 64;
  } else if (ee == tr::exp_max) {
    *e = 0;
    return x;
  }
  *e = ee - (tr::exp_bias - 1);
  auto b = bits_of(x) & ~(bits_t<T>(tr::exp_max) << tr::mant);
  return from<T>(b | (bits_t<T>(tr::exp_bias - 1) << tr::mant));
}

// Scaling in at most three multiplications, so that overflow or underflow (and its rounding)
// happens only once, in the last one.
template <class T> T scalbn_t(T x, int n) {
  using tr = fp_traits<T>;
  constexpr int emax = tr::exp_bias, emin = 1 - tr::exp_bias;
  // In double step is 1022 - 53 = 969. If x * 2^-969 were subnormal, x would be below 2^-53, and
  // as n < -1022 here the result would be below 2^-1075, under half the least subnormal. A result
  // that matters is therefore not rounded twice.
  constexpr int step = -emin - (tr::mant + 1);  // 2^-step keeps the intermediate normal
  if (n > emax) {
    x *= pow2<T>(emax);
    n -= emax;
    if (n > emax) {
      x *= pow2<T>(emax);
      n -= emax;
      // Three factors of 2^1023 lift even the least double, 2^-1074, past the range, so a larger n
      // changes nothing and pow2 stays within its limits. On the negative side the factors total
      // 2^-2960, which takes any finite double below the least subnormal.
      if (n > emax) n = emax;
    }
  } else if (n < emin) {
    x *= pow2<T>(-step);
    n += step;
    if (n < emin) {
      x *= pow2<T>(-step);
      n += step;
      if (n < emin) n = emin;
    }
  }
  return x * pow2<T>(n);
}

template <class T> int ilogb_t(T x) {
  using tr = fp_traits<T>;
  int e = biased_exp(x);
  if (e == 0) {
    if (x == 0) {
      // The quotient 0/0 is evaluated only for its invalid flag; the value returned is an int
      // marker.
      force_eval(math_invalid(0.0));
      return fp_ilogb0;
    }
    x = x * pow2<T>(64);
    return biased_exp(x) - 64 - tr::exp_bias;
  }
  if (e == tr::exp_max) {
    force_eval(math_invalid(0.0));
    return (bits_of(x) & mant_mask<T>) ? fp_ilogbnan : 2147483647;
  }
  return e - tr::exp_bias;
}

// Infinities, NaNs and zeros must be handled before ilogb_t, which would return int markers for
// them and raise invalid.
template <class T> T logb_t(T x) {
  int e = biased_exp(x);
  // The square turns -infinity into +infinity and passes a NaN on.
  if (e == fp_traits<T>::exp_max) return x * x;
  // The divisor is a positive zero whatever the sign of x, so both zeros give -infinity and raise
  // divide-by-zero.
  if (x == 0) return T(opaque(T(-1))) / T(0);
  return T(ilogb_t(x));
}

// Splits x into an integer part, stored in *ip, and a fraction, both with the sign of x. The
// integer part is x with its fraction bits cleared, which truncates toward zero for either sign.
template <class T> T modf_t(T x, T *ip) {
  using tr = fp_traits<T>;
  int e = biased_exp(x) - tr::exp_bias;
  auto b = bits_of(x);
  // The lowest mantissa bit is worth at least 1 here, so x has no fraction. Infinities also arrive
  // here and return a signed zero, while a NaN is returned as the fraction too.
  if (e >= tr::mant) {
    *ip = x;
    if (e == tr::exp_max - tr::exp_bias && (b & mant_mask<T>)) return x;
    return from<T>(b & sign_mask<T>);
  }
  if (e < 0) {
    *ip = from<T>(b & sign_mask<T>);
    return x;
  }
  // The low mant - e bits hold the fraction. For 2.75 in double, e = 1 leaves 51 such bits;
  // clearing them gives 2.0, and the subtraction returns exactly 0.75.
  auto m = mant_mask<T> >> e;
  if ((b & m) == 0) {
    *ip = x;
    // Returned explicitly because x - x would be +0 for a negative integer such as -3.0, losing
    // the sign.
    return from<T>(b & sign_mask<T>);
  }
  *ip = from<T>(b & ~m);
  return x - *ip;
}

template <class T> T copysign_t(T x, T y) {
  return from<T>((bits_of(x) & ~sign_mask<T>) | (bits_of(y) & sign_mask<T>));
}
template <class T> T fabs_t(T x) { return from<T>(bits_of(x) & ~sign_mask<T>); }
// With the sign removed, a NaN is an all-ones exponent with a nonzero mantissa, so its bits
// compare above those of infinity. The integer comparison raises no floating-point flag.
template <class T> bool isnan_t(T x) { return (bits_of(x) & ~sign_mask<T>) > (bits_t<T>(fp_traits<T>::exp_max) << fp_traits<T>::mant); }

// The neighbour of x in the direction of y (y given in the widest type for nexttoward).
template <class T, class U> T nextafter_t(T x, U y) {
  if (isnan_t(x)) return x + x;
  if (U(x) != U(x) || y != y) return T(U(x) + y);
  // Returning y rather than x matters for zeros: from -0 toward +0 the result is +0.
  if (U(x) == y) return T(y);
  auto b = bits_of(x);
  // From zero the step goes to the least subnormal with the sign of y. Decrementing the bits of +0
  // would wrap around instead.
  if ((b & ~sign_mask<T>) == 0) {
    b = (y < 0 ? sign_mask<T> : 0) | 1;
  } else if ((U(x) < y) == !(b & sign_mask<T>)) {
    b++;
  } else {
    b--;
  }
  T r = from<T>(b);
  int e = biased_exp(r);
  // An infinite r means x was the largest finite value, so doubling it overflows.
  if (e == fp_traits<T>::exp_max) force_eval(opaque(x) + x);         // overflow
  // Both squares are needed: r is zero when x was the least subnormal, and then only x * x
  // underflows.
  if (e == 0) force_eval(opaque(r) * r + opaque(x) * x);            // underflow, inexact
  return r;
}

// nan("n-char-sequence"): a quiet NaN carrying the number the sequence spells (decimal, octal with
// a leading 0, hexadecimal with 0x) in its payload; any other sequence gives the default NaN.
template <class T> T nan_t(const char *s) {
  using tr = fp_traits<T>;
  // All exponent bits plus the top mantissa bit, which marks the NaN as quiet.
  bits_t<T> quiet = bits_t<T>(tr::exp_max) << tr::mant | bits_t<T>(1) << (tr::mant - 1);
  bits_t<T> payload = 0;
  unsigned base = 10;
  if (s && s[0] == '0') {
    base = 8;
    s++;
    if (*s == 'x' || *s == 'X') {
      base = 16;
      s++;
    }
  }
  for (; s && *s; s++) {
    unsigned c = u8(*s), d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return from<T>(quiet);
    // Rejects digits outside the base, as in "09" or an undecorated "1f". A null or empty string
    // never enters the loop and ends with payload 0, the default NaN.
    if (d >= base) return from<T>(quiet);
    payload = payload * base + d;
  }
  // The halved mask keeps the payload off the quiet bit: double keeps the low 51 bits. "0x12"
  // gives 1 * 16 + 2 = 18.
  return from<T>(quiet | (payload & (mant_mask<T> >> 1)));
}

template <class T> T fdim_t(T x, T y) {
  // Tested first because x > y is false for a NaN and would give 0. For two equal infinities that
  // same false result is wanted, as it avoids infinity - infinity.
  if (isnan_t(x) || isnan_t(y)) return x + y;
  return x > y ? x - y : T(0);
}

template <class T> T scalb_t(T x, T fn) {
  if (isnan_t(x) || isnan_t(fn)) return x * fn;
  // Dividing by +infinity for fn = -infinity gives a zero for finite x and NaN for infinite x;
  // multiplying by +infinity gives NaN for x = 0.
  if (biased_exp(fn) == fp_traits<T>::exp_max) return fn > 0 ? x * fn : x / -fn;
  T ip;
  // A fractional fn is a domain error: 0/0 yields NaN and raises invalid.
  if (modf_t(fn, &ip) != 0) return (fn - fn) / (fn - fn);
  // The limits keep the conversion to int defined, and lie far beyond the shift at which a finite
  // nonzero double or float has already overflowed or underflowed.
  if (fn > 65000) return scalbn_t(x, 65000);
  if (fn < -65000) return scalbn_t(x, -65000);
  return scalbn_t(x, int(fn));
}

template <class T> T significand_t(T x) {
  int e = biased_exp(x);
  if (e == fp_traits<T>::exp_max || x == 0) return x;
  // Scales |x| into [1, 2): 12 has exponent 3, so the result is 12 / 8 = 1.5.
  return scalbn_t(x, -ilogb_t(x));
}

// Saturates before the cast to int. With a 64-bit long, 2^32 would otherwise become 0 and leave x
// unscaled instead of overflowing.
long clamp_int(long n) { return n > 2147483647 ? 2147483647 : n < -2147483647 - 1 ? -2147483647 - 1 : n; }

template <class T> T fmax_t(T x, T y) {
  if (isnan_t(x)) return isnan_t(y) ? x + y : y;
  if (isnan_t(y)) return x;
  // Signs are compared as bits because x < y sees -0 and +0 as equal; this way fmax_t picks +0,
  // and fmin_t, its mirror image, picks -0.
  if ((bits_of(x) ^ bits_of(y)) & sign_mask<T>) return (bits_of(x) & sign_mask<T>) ? y : x;
  return x < y ? y : x;
}
template <class T> T fmin_t(T x, T y) {
  if (isnan_t(x)) return isnan_t(y) ? x + y : y;
  if (isnan_t(y)) return x;
  if ((bits_of(x) ^ bits_of(y)) & sign_mask<T>) return (bits_of(x) & sign_mask<T>) ? x : y;
  return x < y ? x : y;
}

}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {
KEST_MATH_EXPORT double KEST_MATH(frexp)(double x, int *e) noexcept { return frexp_t(x, e); }
KEST_MATH_EXPORT float KEST_MATH(frexpf)(float x, int *e) noexcept { return frexp_t(x, e); }
KEST_MATH_EXPORT ld_t KEST_MATH(frexpl)(ld_t x, int *e) noexcept { return frexp_t(x, e); }

KEST_MATH_EXPORT double KEST_MATH(scalbn)(double x, int n) noexcept { return scalbn_t(x, n); }
KEST_MATH_EXPORT float KEST_MATH(scalbnf)(float x, int n) noexcept { return scalbn_t(x, n); }
KEST_MATH_EXPORT ld_t KEST_MATH(scalbnl)(ld_t x, int n) noexcept { return scalbn_t(x, n); }
// The same scaling as scalbn, since the radix of these formats is 2.
KEST_MATH_EXPORT double KEST_MATH(ldexp)(double x, int n) noexcept { return scalbn_t(x, n); }
KEST_MATH_EXPORT float KEST_MATH(ldexpf)(float x, int n) noexcept { return scalbn_t(x, n); }
KEST_MATH_EXPORT ld_t KEST_MATH(ldexpl)(ld_t x, int n) noexcept { return scalbn_t(x, n); }
KEST_MATH_EXPORT double KEST_MATH(scalbln)(double x, long n) noexcept { return scalbn_t(x, int(clamp_int(n))); }
KEST_MATH_EXPORT float KEST_MATH(scalblnf)(float x, long n) noexcept { return scalbn_t(x, int(clamp_int(n))); }
KEST_MATH_EXPORT ld_t KEST_MATH(scalblnl)(ld_t x, long n) noexcept { return scalbn_t(x, int(clamp_int(n))); }

KEST_MATH_EXPORT int KEST_MATH(ilogb)(double x) noexcept { return ilogb_t(x); }
KEST_MATH_EXPORT int KEST_MATH(ilogbf)(float x) noexcept { return ilogb_t(x); }
KEST_MATH_EXPORT int KEST_MATH(ilogbl)(ld_t x) noexcept { return ilogb_t(x); }
KEST_MATH_EXPORT double KEST_MATH(logb)(double x) noexcept { return logb_t(x); }
KEST_MATH_EXPORT float KEST_MATH(logbf)(float x) noexcept { return logb_t(x); }
KEST_MATH_EXPORT ld_t KEST_MATH(logbl)(ld_t x) noexcept { return logb_t(x); }

KEST_MATH_EXPORT double KEST_MATH(modf)(double x, double *ip) noexcept { return modf_t(x, ip); }
KEST_MATH_EXPORT float KEST_MATH(modff)(float x, float *ip) noexcept { return modf_t(x, ip); }
KEST_MATH_EXPORT ld_t KEST_MATH(modfl)(ld_t x, ld_t *ip) noexcept { return modf_t(x, ip); }

KEST_MATH_EXPORT double KEST_MATH(copysign)(double x, double y) noexcept { return copysign_t(x, y); }
KEST_MATH_EXPORT float KEST_MATH(copysignf)(float x, float y) noexcept { return copysign_t(x, y); }
KEST_MATH_EXPORT ld_t KEST_MATH(copysignl)(ld_t x, ld_t y) noexcept { return copysign_t(x, y); }
KEST_MATH_EXPORT ld_t KEST_MATH(fabsl)(ld_t x) noexcept { return fabs_t(x); }
KEST_MATH_EXPORT ld_t KEST_MATH(fmaxl)(ld_t x, ld_t y) noexcept { return fmax_t(x, y); }
KEST_MATH_EXPORT ld_t KEST_MATH(fminl)(ld_t x, ld_t y) noexcept { return fmin_t(x, y); }

KEST_MATH_EXPORT double KEST_MATH(nextafter)(double x, double y) noexcept { return nextafter_t(x, y); }
KEST_MATH_EXPORT float KEST_MATH(nextafterf)(float x, float y) noexcept { return nextafter_t(x, y); }
KEST_MATH_EXPORT ld_t KEST_MATH(nextafterl)(ld_t x, ld_t y) noexcept { return nextafter_t(x, y); }
// y stays in long double, so a target that would round to x in the narrower type still sets the
// direction.
KEST_MATH_EXPORT double KEST_MATH(nexttoward)(double x, ld_t y) noexcept { return nextafter_t(x, y); }
KEST_MATH_EXPORT float KEST_MATH(nexttowardf)(float x, ld_t y) noexcept { return nextafter_t(x, y); }
KEST_MATH_EXPORT ld_t KEST_MATH(nexttowardl)(ld_t x, ld_t y) noexcept { return nextafter_t(x, y); }

// The type is given explicitly because it cannot be deduced from the string argument.
KEST_MATH_EXPORT double KEST_MATH(nan)(const char *s) noexcept { return nan_t<double>(s); }
KEST_MATH_EXPORT float KEST_MATH(nanf)(const char *s) noexcept { return nan_t<float>(s); }
KEST_MATH_EXPORT ld_t KEST_MATH(nanl)(const char *s) noexcept { return nan_t<ld_t>(s); }

KEST_MATH_EXPORT double KEST_MATH(fdim)(double x, double y) noexcept { return fdim_t(x, y); }
KEST_MATH_EXPORT float KEST_MATH(fdimf)(float x, float y) noexcept { return fdim_t(x, y); }
KEST_MATH_EXPORT ld_t KEST_MATH(fdiml)(ld_t x, ld_t y) noexcept { return fdim_t(x, y); }

KEST_MATH_EXPORT double KEST_MATH(significand)(double x) noexcept { return significand_t(x); }
KEST_MATH_EXPORT float KEST_MATH(significandf)(float x) noexcept { return significand_t(x); }
KEST_MATH_EXPORT double KEST_MATH(scalb)(double x, double n) noexcept { return scalb_t(x, n); }
KEST_MATH_EXPORT float KEST_MATH(scalbf)(float x, float n) noexcept { return scalb_t(x, n); }
}
