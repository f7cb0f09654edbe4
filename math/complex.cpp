// complex.h in three precisions, one template per function over the real functions of each
// precision. The elementary functions follow the special values of ISO C Annex G for the parts
// they build on; ccos, csin, ctan come from ccosh, csinh, ctanh of iz, and casinh, catanh,
// cacosh from casin, catan, cacos. cpow(x, y) = cexp(y clog(x)) with the compiler's complex
// multiplication. cexpl, ccoshl, csinhl, ctanhl and csqrtl work in double.
#include "math/math_internal.h"

namespace kest {
namespace {

// Computes complex functions by splitting z into real and imaginary parts, settling zeros,
// infinities and NaNs first, and then applying a formula over the real functions of the same
// precision. The exported wrappers at the end call the templates, which return their parts through
// mk. clog_t and csqrt_t feed casin_t, which feeds cacos_t and then cacosh_t; other functions are
// reached by turning z by i before the call and back after it. The order of the early returns
// matters, because later tests and formulas rely on cases already removed. No state is shared.
template <class T> struct real;
// The suffix s is pasted onto each name, so an empty s selects the double function and f the float
// one. fabs asks copysign for the sign of a zero because -0 < 0 is false, and -0 must come out as
// +0.
#define KEST_REAL_FUNCS(T, s)                                                        \
  template <> struct real<T> {                                                      \
    static T exp(T x) { return ::KEST_MATH(exp##s)(x); }                              \
    static T log(T x) { return ::KEST_MATH(log##s)(x); }                              \
    static T log1p(T x) { return ::KEST_MATH(log1p##s)(x); }                          \
    static T sqrt(T x) { return __builtin_sqrt##s(x); }                             \
    static T hypot(T x, T y) { return ::KEST_MATH(hypot##s)(x, y); }                  \
    static T atan2(T y, T x) { return ::KEST_MATH(atan2##s)(y, x); }                  \
    static T sin(T x) { return ::KEST_MATH(sin##s)(x); }                              \
    static T cos(T x) { return ::KEST_MATH(cos##s)(x); }                              \
    static void sincos(T x, T *a, T *b) { ::KEST_MATH(sincos##s)(x, a, b); }          \
    static T sinh(T x) { return ::KEST_MATH(sinh##s)(x); }                            \
    static T cosh(T x) { return ::KEST_MATH(cosh##s)(x); }                            \
    static T tanh(T x) { return ::KEST_MATH(tanh##s)(x); }                            \
    static T tan(T x) { return ::KEST_MATH(tan##s)(x); }                              \
    static T asinh(T x) { return ::KEST_MATH(asinh##s)(x); }                          \
    static T acosh(T x) { return ::KEST_MATH(acosh##s)(x); }                          \
    static T atanh(T x) { return ::KEST_MATH(atanh##s)(x); }                          \
    static T copysign(T x, T y) { return ::KEST_MATH(copysign##s)(x, y); }            \
    static T fabs(T x) { return x < 0 || (x == 0 && ::KEST_MATH(copysign##s)(1, x) < 0) ? -x : x; } \
  };
KEST_REAL_FUNCS(double, )
KEST_REAL_FUNCS(float, f)
#undef KEST_REAL_FUNCS
template <> struct real<ld_t> {
  static ld_t exp(ld_t x) { return ::KEST_MATH(expl)(x); }
  static ld_t log(ld_t x) { return ::KEST_MATH(logl)(x); }
  static ld_t log1p(ld_t x) { return ::KEST_MATH(log1pl)(x); }
  static ld_t sqrt(ld_t x) { return ::KEST_MATH(sqrtl)(x); }
  static ld_t hypot(ld_t x, ld_t y) { return ::KEST_MATH(hypotl)(x, y); }
  static ld_t atan2(ld_t y, ld_t x) { return ::KEST_MATH(atan2l)(y, x); }
  static ld_t sin(ld_t x) { return ::KEST_MATH(sinl)(x); }
  static ld_t cos(ld_t x) { return ::KEST_MATH(cosl)(x); }
  static void sincos(ld_t x, ld_t *a, ld_t *b) { ::KEST_MATH(sincosl)(x, a, b); }
  static ld_t sinh(ld_t x) { return ::KEST_MATH(sinhl)(x); }
  static ld_t cosh(ld_t x) { return ::KEST_MATH(coshl)(x); }
  static ld_t tanh(ld_t x) { return ::KEST_MATH(tanhl)(x); }
  static ld_t tan(ld_t x) { return ::KEST_MATH(tanl)(x); }
  static ld_t asinh(ld_t x) { return ::KEST_MATH(asinhl)(x); }
  static ld_t acosh(ld_t x) { return ::KEST_MATH(acoshl)(x); }
  static ld_t atanh(ld_t x) { return ::KEST_MATH(atanhl)(x); }
  static ld_t copysign(ld_t x, ld_t y) { return ::KEST_MATH(copysignl)(x, y); }
  static ld_t fabs(ld_t x) { return ::KEST_MATH(fabsl)(x); }
};

template <class T> struct ctype;
// Maps a real type to the compiler's complex type with parts of that type.
template <> struct ctype<float> { using type = __complex__ float; };
template <> struct ctype<double> { using type = __complex__ double; };
template <> struct ctype<ld_t> { using type = __complex__ long double; };
// T cannot be deduced through this alias, so calls that pass a C<T> must name it, as in
// clog_t<T>(z).
template <class T> using C = typename ctype<T>::type;
// Sets the parts separately. Writing re + im * i would run complex arithmetic, which can turn an
// infinite part into a NaN in the other part or lose the sign of a zero.
template <class T> C<T> mk(T re, T im) {
  C<T> z;
  __real__ z = re;
  __imag__ z = im;
  return z;
}
template <class T> bool isnan_(T x) { return x != x; }
// inf - inf is NaN, which differs from itself; a finite x gives 0, and x == x rules out NaN.
template <class T> bool isinf_(T x) { return x == x && x - x != x - x; }
// False for infinities and NaN alike, since x - x is NaN for both.
template <class T> bool isfinite_(T x) { return x - x == x - x; }
template <class T> T inf() { return T(__builtin_inf()); }
template <class T> T pi_over_2() { return T(KEST_LD(1.57079632679489661923132169163975144)); }
template <class T> T pi_over_4() { return T(KEST_LD(0.785398163397448309615660845819875721)); }
template <class T> T pi_() { return T(KEST_LD(3.14159265358979323846264338327950288)); }

// i z and -i z
template <class T> C<T> times_i(C<T> z) { return mk<T>(-__imag__ z, __real__ z); }
template <class T> C<T> times_minus_i(C<T> z) { return mk<T>(__imag__ z, -__real__ z); }

template <class T> C<T> cexp_t(C<T> z) {
  using R = real<T>;
  T x = __real__ z, y = __imag__ z;
  // A real argument keeps its zero imaginary part with its sign. This must come first: for x =
  // +inf the general path would form inf * sin 0, a NaN.
  if (y == 0 && !isnan_(x)) return mk<T>(R::exp(x), y);
  if (isinf_(x)) {
    if (x < 0) {
      // e^-inf is 0 whatever the angle, so an infinite or NaN y still gives zero.
      if (!isfinite_(y)) return mk<T>(0, 0);
      T s, c;
      R::sincos(y, &s, &c);
      // The zeros take the signs of cos y and sin y, as a very small e^x would leave them.
      return mk<T>(R::copysign(0, c), R::copysign(0, s));
    }
    // y - y is NaN for an infinite or NaN y. With a finite y, x = +inf goes on to the split below,
    // where the products become infinities signed by c and s.
    if (!isfinite_(y)) return mk<T>(x, y - y);
  }
  if (isnan_(x)) return mk<T>(x, y == 0 ? y : x + y);
  if (!isfinite_(y)) return mk<T>(y - y, y - y);
  T s, c;
  R::sincos(y, &s, &c);
  // e^x may overflow where e^x cos y does not: split it in halves.
  if (x > T(700)) {
    // c * h * h runs from left to right, so the small factor enters before the second h. In
    // double, e^710 overflows, but with cos y = 0.1 the product 0.1 * e^355 * e^355 is about
    // 2.2e307 and fits.
    T h = R::exp(x / 2);
    return mk<T>(c * h * h, s * h * h);
  }
  T e = R::exp(x);
  return mk<T>(e * c, e * s);
}

template <class T> C<T> clog_t(C<T> z) {
  using R = real<T>;
  T x = __real__ z, y = __imag__ z;
  T ax = R::fabs(x), ay = R::fabs(y);
  // a is the larger magnitude and b the smaller. A NaN may land in either, but the tests below
  // deal with NaN before a is used.
  T a = ax > ay ? ax : ay, b = ax > ay ? ay : ax;
  T re;
  // Infinity is tested before NaN because |z| is infinite even when the other part is NaN.
  if (isinf_(x) || isinf_(y)) re = inf<T>();
  else if (isnan_(x) || isnan_(y)) re = x + y;
  else if (a == 0) re = T(-1) / opaque(T(0));  // log(0): -inf, divide-by-zero
  else if (a > T(0.5) && a < T(2) && b < T(1)) re = R::log1p((a - 1) * (a + 1) + b * b) / 2;
  else re = R::log(R::hypot(x, y));
  // The imaginary part is the angle in every case above; atan2 uses the sign of a zero y to pick
  // +pi or -pi on the negative real axis.
  return mk<T>(re, R::atan2(y, x));
}

template <class T> C<T> csqrt_t(C<T> z) {
  using R = real<T>;
  T x = __real__ z, y = __imag__ z;
  // Both parts zero would make t = 0 and y / (2 * t) a NaN below. The real part is +0 even for x =
  // -0.
  if (x == 0 && y == 0) return mk<T>(0, y);
  // Comes before the NaN test on x: an infinite y gives an infinite real part even when x is NaN.
  if (isinf_(y)) return mk<T>(inf<T>(), y);
  if (isnan_(x)) return mk<T>(x, y - y + x);
  if (isinf_(x)) {
    if (x > 0) return mk<T>(x, isnan_(y) ? y : R::copysign(0, y));
    // The root of -inf lies on the imaginary axis, on the side given by the sign of y.
    return mk<T>(isnan_(y) ? y : T(0), R::copysign(-x, y));
  }
  if (isnan_(y)) return mk<T>(y, y);
  // t = sqrt((|x| + |z|)/2), scaled so that nothing overflows.
  T ax = R::fabs(x);
  T t;
  // The sum is taken at a quarter of its size and sqrt(2) restores the scale: sqrt((|x| + |z|)/4)
  // * sqrt(2) = sqrt((|x| + |z|)/2).
  if (ax > T(1e30) || R::fabs(y) > T(1e30)) t = R::sqrt(ax / 4 + R::hypot(x / 4, y / 4)) * R::sqrt(T(2));
  else t = R::sqrt((ax + R::hypot(x, y)) / 2);
  // t is the larger part of the root and the other follows from 2 * re * im = y, so no close
  // values are subtracted. For z = -3 + 4i, |z| = 5 and t = sqrt((3 + 5)/2) = 2, and the line
  // below gives 4/4 + 2i = 1 + 2i.
  if (x >= 0) return mk<T>(t, y / (2 * t));
  return mk<T>(R::fabs(y) / (2 * t), R::copysign(t, y));
}

template <class T> C<T> csinh_t(C<T> z) {
  using R = real<T>;
  T x = __real__ z, y = __imag__ z;
  // Avoids cosh(x) * sin 0, which is NaN when x is infinite, and keeps the sign of y.
  if (y == 0 && !isnan_(x)) return mk<T>(R::sinh(x), y);
  if (x == 0 && !isfinite_(y)) return mk<T>(x, y - y);
  if (isinf_(x) && !isfinite_(y)) return mk<T>(x, y - y);
  if (!isfinite_(y)) return mk<T>(y - y, y - y);
  T s, c;
  R::sincos(y, &s, &c);
  // sinh x has the sign of x and cosh x is positive, so only the real part needs x in its sign.
  if (isinf_(x)) return mk<T>(R::copysign(inf<T>(), x * c), R::copysign(inf<T>(), s));
  return mk<T>(R::sinh(x) * c, R::cosh(x) * s);
}

template <class T> C<T> ccosh_t(C<T> z) {
  using R = real<T>;
  T x = __real__ z, y = __imag__ z;
  // The imaginary part sinh x sin y is a zero here, with the sign of x times the sign of y.
  if (y == 0 && !isnan_(x)) return mk<T>(R::cosh(x), isnan_(x) ? y : R::copysign(0, x) * y);
  if (x == 0 && !isfinite_(y)) return mk<T>(y - y, 0);
  // x * x makes the real part +inf for either sign of x.
  if (isinf_(x) && !isfinite_(y)) return mk<T>(x * x, y - y);
  if (!isfinite_(y)) return mk<T>(y - y, y - y);
  T s, c;
  R::sincos(y, &s, &c);
  if (isinf_(x)) return mk<T>(R::copysign(inf<T>(), c), R::copysign(inf<T>(), x * s));
  return mk<T>(R::cosh(x) * c, R::sinh(x) * s);
}

template <class T> C<T> ctanh_t(C<T> z) {
  using R = real<T>;
  T x = __real__ z, y = __imag__ z;
  if (isinf_(x)) {
    if (!isfinite_(y)) return mk<T>(R::copysign(1, x), R::copysign(0, y));
    // sin y cos y = sin(2y)/2, so sin(2y) gives the sign of the vanishing imaginary part.
    return mk<T>(R::copysign(1, x), R::copysign(0, R::sin(2 * y)));
  }
  if (y == 0 && !isnan_(x)) return mk<T>(R::tanh(x), y);
  if (!isfinite_(y)) return mk<T>(y - y, y - y);
  if (isnan_(x)) return mk<T>(x, y == 0 ? y : x);
  // At |x| = 22, 1 - |tanh x| is about 2e^-44 = 1.6e-19, below half a unit in the last place of a
  // double. The branch also keeps s * s below from overflowing.
  if (R::fabs(x) > T(22)) {  // tanh x is +-1; the imaginary part 4 sin y cos y e^(-2|x|)
    T s, c;
    R::sincos(y, &s, &c);
    T e = R::exp(-2 * R::fabs(x));
    return mk<T>(R::copysign(1, x), 4 * s * c * e);
  }
  // Kahan: t = tan y, b = 1 + t^2, s = sinh x, r = sqrt(1 + s^2): (b r s + i t) / (1 + b s^2)
  T t = R::tan(y);
  T b = 1 + t * t;
  T s = R::sinh(x);
  T r = R::sqrt(1 + s * s);
  T d = 1 + b * s * s;
  // For x = 0, s is 0 and d is 1, so this reduces to i tan y.
  return mk<T>(b * r * s / d, t / d);
}

// casin z = -i log(iz + sqrt(1 - z^2)), with 1 - z^2 = (1 - z)(1 + z).
template <class T> C<T> casin_t(C<T> z) {
  using R = real<T>;
  T x = __real__ z, y = __imag__ z;
  if (isnan_(x) || isnan_(y)) {
    if (isinf_(x) || isinf_(y)) return mk<T>(x + y, R::copysign(inf<T>(), y));
    if (x == 0) return mk<T>(x, y + y);
    return mk<T>(x + y, x + y);
  }
  if (isinf_(x) || isinf_(y) || R::fabs(x) > T(1e100) || R::fabs(y) > T(1e100)) {
    // asin z ~ -i log(2 i z) for huge |z|
    C<T> l = clog_t<T>(mk<T>(-y, x));
    T re = __imag__ l, im = __real__ l + R::log(T(2)) * (isinf_(__real__ l) ? 0 : 1);
    return mk<T>(isinf_(x) && isinf_(y) ? R::copysign(pi_over_4<T>(), x) : re, R::copysign(im, y));
  }
  // The factored form (1 - x)(1 + x) keeps digits that 1 - x * x would lose near |x| = 1.
  C<T> w = mk<T>((1 - x) * (1 + x) + y * y, -2 * x * y);
  C<T> s = csqrt_t<T>(w);
  C<T> l = clog_t<T>(mk<T>(__real__ s - y, __imag__ s + x));
  // The imaginary part of asin z has the sign of y, so only the size of the logarithm is used. For
  // z = 2 + 0i, w = -3 - 0i, its root is 0 - 1.732i, and the log of 0.268i gives pi/2 + 1.317i.
  return mk<T>(__imag__ l, R::copysign(R::fabs(__real__ l), y));
}

template <class T> C<T> cacos_t(C<T> z) {
  using R = real<T>;
  T x = __real__ z, y = __imag__ z;
  if (isnan_(x) || isnan_(y)) {
    if (isinf_(x)) return mk<T>(x + y, -R::copysign(inf<T>(), y) * (y == y ? 1 : 1));
    if (isinf_(y)) return mk<T>(x + y, -y);
    if (x == 0 && isnan_(y)) return mk<T>(pi_over_2<T>(), y);
    return mk<T>(x + y, x + y);
  }
  C<T> a = casin_t<T>(z);
  // acos z = pi/2 - asin z
  return mk<T>(pi_over_2<T>() - __real__ a, -__imag__ a);
}

// catan z: real part atan2(2x, 1 - x^2 - y^2)/2, imaginary part log(((y+1)^2 + x^2)/((y-1)^2 + x^2))/4.
template <class T> C<T> catan_t(C<T> z) {
  using R = real<T>;
  T x = __real__ z, y = __imag__ z;
  if (isnan_(x) || isnan_(y)) {
    if (isinf_(x) || isinf_(y)) return mk<T>(R::copysign(pi_over_2<T>(), x), R::copysign(0, y) + (y - y) * 0);
    if (y == 0) return mk<T>(x, y);
    return mk<T>(x + y, x + y);
  }
  T ax = R::fabs(x), ay = R::fabs(y);
  if (isinf_(x) || isinf_(y) || ax > T(1e100) || ay > T(1e100)) {
    // catan z ~ pi/2 - 1/z
    T d = isinf_(x) || isinf_(y) ? inf<T>() : (x / ay) * x + ay;
    return mk<T>(R::copysign(pi_over_2<T>(), x), R::copysign(T(1) / d, y));
  }
  // The poles at z = i and z = -i: den would be 0. Dividing by an opaque zero gives the infinity
  // at run time together with its divide-by-zero exception.
  if (ax == 0 && ay == 1) return mk<T>(x, R::copysign(T(1) / opaque(T(0)), y));
  // For x = 0 and |y| > 1 the second argument is negative, so the sign of the zero x chooses
  // between pi/2 and -pi/2.
  T re = R::atan2(2 * x, (1 - ax) * (1 + ax) - ay * ay) / 2;
  if (ax < T(1e-100) && ay < T(1e-100)) return mk<T>(x, y);
  T num = (ay + 1) * (ay + 1) + x * x, den = (ay - 1) * (ay - 1) + x * x;
  // The quotient in the formula is 1 + 4|y|/den, so log1p keeps its digits for small y. For x = 0
  // and y = 0.5, den = 0.25 and log(9)/4 = 0.549.
  T im = R::log1p(4 * ay / den) / 4;
  (void)num;
  return mk<T>(re, R::copysign(im, y));
}

// asinh z = -i asin(iz); catanh below follows the same pattern with atan.
template <class T> C<T> casinh_t(C<T> z) { return times_minus_i<T>(casin_t<T>(times_i<T>(z))); }
template <class T> C<T> catanh_t(C<T> z) { return times_minus_i<T>(catan_t<T>(times_i<T>(z))); }
template <class T> C<T> cacosh_t(C<T> z) {
  C<T> w = cacos_t<T>(z);
  T v = __imag__ w;
  // Re(acosh z) >= 0: i w when Im(acos z) is negative (or -0), else -i w.
  if (v < 0 || (v == 0 && real<T>::copysign(1, v) < 0)) return times_i<T>(w);
  return times_minus_i<T>(w);
}
// sin z = -i sinh(iz), so its special cases are those of csinh_t with the parts exchanged.
template <class T> C<T> csin_t(C<T> z) { return times_minus_i<T>(csinh_t<T>(times_i<T>(z))); }
template <class T> C<T> ccos_t(C<T> z) { return ccosh_t<T>(times_i<T>(z)); }
template <class T> C<T> ctan_t(C<T> z) { return times_minus_i<T>(ctanh_t<T>(times_i<T>(z))); }
template <class T> C<T> cpow_t(C<T> x, C<T> y) { return cexp_t<T>(y * clog_t<T>(x)); }
// Sends every infinity to one point, +inf with a zero that has the sign of y, even when the other
// part is NaN.
template <class T> C<T> cproj_t(C<T> z) {
  T x = __real__ z, y = __imag__ z;
  if (isinf_(x) || isinf_(y)) return mk<T>(inf<T>(), real<T>::copysign(0, y));
  return z;
}

// The double path of the long double members that work in double.
inline C<ld_t> widen(C<double> z) { return mk<ld_t>(__real__ z, __imag__ z); }
// Rounds each part to double before the function runs, so a part beyond the double range arrives
// as an infinity.
inline C<double> narrow(C<ld_t> z) { return mk<double>(double(__real__ z), double(__imag__ z)); }

}  // namespace
}  // namespace kest

using namespace kest;

// Pastes the exported name and the template name from one word: KEST_C1(exp, float, f) defines
// cexpf over cexp_t<float>.
#define KEST_C1(name, T, s) \
  KEST_MATH_EXPORT C<T> KEST_MATH(c##name##s)(C<T> z) noexcept { return c##name##_t<T>(z); }
#define KEST_C3(name) KEST_C1(name, double, ) KEST_C1(name, float, f)
#define KEST_C3L(name) KEST_C3(name) KEST_C1(name, ld_t, l)
#define KEST_C_VIA_DOUBLE(name) \
  KEST_MATH_EXPORT C<ld_t> KEST_MATH(c##name##l)(C<ld_t> z) noexcept { return widen(c##name##_t<double>(narrow(z))); }

extern "C" {
// A function listed with KEST_C3 gets its long double form from KEST_C_VIA_DOUBLE; one listed with
// KEST_C3L already has it, so using both would define it twice.
KEST_C3(exp)
KEST_C3(sinh)
KEST_C3(cosh)
KEST_C3(tanh)
KEST_C3(sqrt)
KEST_C_VIA_DOUBLE(exp)
KEST_C_VIA_DOUBLE(sinh)
KEST_C_VIA_DOUBLE(cosh)
KEST_C_VIA_DOUBLE(tanh)
KEST_C_VIA_DOUBLE(sqrt)
KEST_C3L(log)
KEST_C3L(sin)
KEST_C3L(cos)
KEST_C3L(tan)
KEST_C3L(asin)
KEST_C3L(acos)
KEST_C3L(atan)
KEST_C3L(asinh)
KEST_C3L(acosh)
KEST_C3L(atanh)
KEST_C3L(proj)

KEST_MATH_EXPORT C<double> KEST_MATH(cpow)(C<double> x, C<double> y) noexcept { return cpow_t<double>(x, y); }
KEST_MATH_EXPORT C<float> KEST_MATH(cpowf)(C<float> x, C<float> y) noexcept { return cpow_t<float>(x, y); }
KEST_MATH_EXPORT C<ld_t> KEST_MATH(cpowl)(C<ld_t> x, C<ld_t> y) noexcept { return cpow_t<ld_t>(x, y); }

// hypot is used rather than sqrt(x * x + y * y), whose squares could overflow for a representable
// result.
KEST_MATH_EXPORT double KEST_MATH(cabs)(C<double> z) noexcept { return ::KEST_MATH(hypot)(__real__ z, __imag__ z); }
KEST_MATH_EXPORT float KEST_MATH(cabsf)(C<float> z) noexcept { return ::KEST_MATH(hypotf)(__real__ z, __imag__ z); }
KEST_MATH_EXPORT ld_t KEST_MATH(cabsl)(C<ld_t> z) noexcept { return ::KEST_MATH(hypotl)(__real__ z, __imag__ z); }
// atan2 takes the imaginary part first.
KEST_MATH_EXPORT double KEST_MATH(carg)(C<double> z) noexcept { return ::KEST_MATH(atan2)(__imag__ z, __real__ z); }
KEST_MATH_EXPORT float KEST_MATH(cargf)(C<float> z) noexcept { return ::KEST_MATH(atan2f)(__imag__ z, __real__ z); }
KEST_MATH_EXPORT ld_t KEST_MATH(cargl)(C<ld_t> z) noexcept { return ::KEST_MATH(atan2l)(__imag__ z, __real__ z); }
KEST_MATH_EXPORT double KEST_MATH(creal)(C<double> z) noexcept { return __real__ z; }
KEST_MATH_EXPORT float KEST_MATH(crealf)(C<float> z) noexcept { return __real__ z; }
KEST_MATH_EXPORT ld_t KEST_MATH(creall)(C<ld_t> z) noexcept { return __real__ z; }
KEST_MATH_EXPORT double KEST_MATH(cimag)(C<double> z) noexcept { return __imag__ z; }
KEST_MATH_EXPORT float KEST_MATH(cimagf)(C<float> z) noexcept { return __imag__ z; }
KEST_MATH_EXPORT ld_t KEST_MATH(cimagl)(C<ld_t> z) noexcept { return __imag__ z; }
// Negation also flips a zero: the conjugate of 1 + 0i is 1 - 0i, which lies on the other side of a
// cut along the real axis.
KEST_MATH_EXPORT C<double> KEST_MATH(conj)(C<double> z) noexcept { return mk<double>(__real__ z, -__imag__ z); }
KEST_MATH_EXPORT C<float> KEST_MATH(conjf)(C<float> z) noexcept { return mk<float>(__real__ z, -__imag__ z); }
KEST_MATH_EXPORT C<ld_t> KEST_MATH(conjl)(C<ld_t> z) noexcept { return mk<ld_t>(__real__ z, -__imag__ z); }
}
