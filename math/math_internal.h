// Private declarations of the mathematics library: representation helpers, the routines that
// produce special results through real arithmetic (so the right exception is raised), and the
// internal kernels shared between families.
//
// Every source here is a pure core: no system call, no global state beyond constant tables. In the
// library each function is exported under its standard name; the host build of the unit tests
// renames them (KEST_MATH) so they do not collide with the host's own library, and computes in
// __float128 where the target's long double is binary128.
#pragma once

// The algorithms rely on every product and sum being rounded where the code says (exact
// two-sums, products split with fma): the compiler must not fuse a*b+c on its own.
#pragma GCC optimize("fp-contract=off")

#include "support/types.h"

#ifdef KEST_HOST_TEST
#define KEST_MATH(name) kest_host_##name
#define KEST_MATH_EXPORT
using ld_t = __float128;
#define KEST_LD(c) c##Q
#else
#include "support/export.h"
#define KEST_MATH(name) name
#define KEST_MATH_EXPORT KEST_EXPORT
using ld_t = long double;
#define KEST_LD(c) c##L
#endif

#include "math/math_decls.h"

// Exported second name of a function defined in the same file (drem for remainder and so on).
#ifdef KEST_HOST_TEST
#define KEST_MATH_ALIAS(target, name)
#else
#define KEST_MATH_ALIAS(target, name) KEST_ALIAS(target, name)
#endif

namespace kest {

// Values of the classification macros and fenv.h constants, as the public headers define them.
inline constexpr int fp_nan = 0, fp_infinite = 1, fp_zero = 2, fp_subnormal = 3, fp_normal = 4;
inline constexpr int fp_ilogb0 = -2147483647, fp_ilogbnan = 2147483647;
inline constexpr u32 fe_invalid = 1, fe_divbyzero = 2, fe_overflow = 4, fe_underflow = 8,
                     fe_inexact = 16, fe_all_except = 0x1f;
inline constexpr u32 fe_tonearest = 0, fe_upward = 0x400000, fe_downward = 0x800000,
                     fe_towardzero = 0xc00000;

// ---- representation ------------------------------------------------------------------------

inline u32 asuint(float f) { return __builtin_bit_cast(u32, f); }
inline float asfloat(u32 i) { return __builtin_bit_cast(float, i); }
inline u64 asuint64(double f) { return __builtin_bit_cast(u64, f); }
inline double asdouble(u64 i) { return __builtin_bit_cast(double, i); }

// binary128 as two 64-bit halves (little-endian: lo first). hi holds sign, 15-bit exponent and
// the top 48 bits of the significand.
struct ld_bits {
  u64 lo, hi;
};
inline ld_bits ldbits(ld_t x) { return __builtin_bit_cast(ld_bits, x); }
inline ld_t ldfrom(u64 hi, u64 lo) { return __builtin_bit_cast(ld_t, ld_bits{lo, hi}); }
inline unsigned __int128 asu128(ld_t x) { return __builtin_bit_cast(unsigned __int128, x); }
inline ld_t ldfrom128(unsigned __int128 v) { return __builtin_bit_cast(ld_t, v); }

// Per-type facts of the three formats, for the templates shared by all precisions.
template <class T> struct fp_traits;
template <> struct fp_traits<float> {
  using bits = u32;
  static constexpr int mant = 23, exp_bias = 127, exp_max = 255, width = 32;
  static bits to_bits(float x) { return asuint(x); }
  static float from_bits(bits b) { return asfloat(b); }
};
template <> struct fp_traits<double> {
  using bits = u64;
  static constexpr int mant = 52, exp_bias = 1023, exp_max = 2047, width = 64;
  static bits to_bits(double x) { return asuint64(x); }
  static double from_bits(bits b) { return asdouble(b); }
};
template <> struct fp_traits<ld_t> {
  using bits = unsigned __int128;
  static constexpr int mant = 112, exp_bias = 16383, exp_max = 32767, width = 128;
  static bits to_bits(ld_t x) { return asu128(x); }
  static ld_t from_bits(bits b) { return ldfrom128(b); }
};

// ---- keeping the compiler from folding or moving floating-point operations ------------------

// Makes x opaque: the compiler can neither constant-fold through it nor drop the operation that
// produced it, so exceptions are raised where the code says.
template <class T> inline T opaque(T x) {
#if defined(__aarch64__)
  __asm__ __volatile__("" : "+w"(x));
#elif defined(__x86_64__)
  __asm__ __volatile__("" : "+x"(x));
#else
  volatile T v = x;
  x = v;
#endif
  return x;
}
template <class T> inline void force_eval(T x) {
#if defined(__aarch64__)
  __asm__ __volatile__("" : : "w"(x));
#elif defined(__x86_64__)
  __asm__ __volatile__("" : : "x"(x));
#else
  volatile T v = x;
  (void)v;
#endif
}
// binary128 values live in vector registers on AArch64 and are memory operands on the host.
template <> inline ld_t opaque<ld_t>(ld_t x) {
#if defined(__aarch64__)
  __asm__ __volatile__("" : "+w"(x));
#else
  __asm__ __volatile__("" : "+m"(x));
#endif
  return x;
}
template <> inline void force_eval<ld_t>(ld_t x) {
#if defined(__aarch64__)
  __asm__ __volatile__("" : : "w"(x));
#else
  __asm__ __volatile__("" : : "m"(x));
#endif
}

// Two adjacent doubles (a table entry) as one paired load, where the compiler would otherwise
// split them.
struct double_pair {
  double a, b;
};
template <int offset = 0> inline double_pair load_pair(const void *p) {
  double_pair v;
  const char *q = static_cast<const char *>(p) + offset;
#if defined(__aarch64__)
  __asm__("ldp %d0, %d1, [%2, %3]"
          : "=w"(v.a), "=w"(v.b)
          : "r"(p), "i"(offset), "m"(*reinterpret_cast<const double(*)[2]>(q)));
#else
  __builtin_memcpy(&v, q, sizeof v);
#endif
  return v;
}

// The exponent field bits (the top 12 bits of a double's representation, the rest zero) as the
// signed integer k they hold: one fixed-point conversion.
inline double exponent_bits_value(u64 kbits) {
  double kd;
#if defined(__aarch64__)
  __asm__("scvtf %d0, %x1, #52" : "=w"(kd) : "r"(kbits));
#else
  kd = double(i64(kbits)) * 0x1p-52;
#endif
  return kd;
}

// ---- the control and status registers -------------------------------------------------------

#if defined(__aarch64__)
inline u32 read_fpcr() {
  u64 v;
  __asm__ __volatile__("mrs %0, fpcr" : "=r"(v));
  return u32(v);
}
inline void write_fpcr(u32 v) { __asm__ __volatile__("msr fpcr, %0" : : "r"(u64(v))); }
inline u32 read_fpsr() {
  u64 v;
  __asm__ __volatile__("mrs %0, fpsr" : "=r"(v));
  return u32(v);
}
inline void write_fpsr(u32 v) { __asm__ __volatile__("msr fpsr, %0" : : "r"(u64(v))); }
#endif

// ---- special results, raised by real arithmetic -------------------------------------------

double math_divzero(u32 sign);   // ±inf, divide-by-zero
double math_invalid(double x);   // NaN, invalid (quiet NaN input passes through quietly)
double math_oflow(u32 sign);     // ±inf, overflow and inexact
double math_uflow(u32 sign);     // ±0, underflow and inexact
double math_check_uflow(double y);  // y, raising underflow when it is subnormal
float math_divzerof(u32 sign);
float math_invalidf(float x);
float math_oflowf(u32 sign);
float math_uflowf(u32 sign);
ld_t math_divzerol(u32 sign);
ld_t math_invalidl(ld_t x);
ld_t math_oflowl(u32 sign);
ld_t math_uflowl(u32 sign);

// ---- kernels shared between families -----------------------------------------------------

// x reduced modulo pi/2: returns n mod 8 (sign included), y[0] + y[1] = x - n*pi/2 with
// |y| <= pi/4 (slightly more in directed rounding modes).
int rem_pio2(double x, double *y);
// (The reduction of huge arguments shared by the three is rem_pio2_large_core, rem_pio2_large.h.)
// float: y = x - n*pi/2 in double precision.
int rem_pio2f(float x, double *y);
// binary128.
int rem_pio2l(ld_t x, ld_t *y);

// Kernels on |x| <= ~pi/4 with the tail y of a two-double argument.
double kernel_sin(double x, double y, int iy);
double kernel_cos(double x, double y);
double kernel_tan(double x, double y, int odd);
// The same as unevaluated sums hi + *lo (not renormalised).
double kernel_sin_dd(double x, double y, double *lo);
double kernel_cos_dd(double x, double y, double *lo);
float kernel_sindf(double x);
float kernel_cosdf(double x);
float kernel_tandf(double x, int odd);  // odd: -1/tan
ld_t kernel_sinl(ld_t x, ld_t y, int iy);
ld_t kernel_cosl(ld_t x, ld_t y);
ld_t kernel_tanl(ld_t x, ld_t y, int odd);

// e^x / 2 for the hyperbolic functions past the range of exp: exp(x - 2043 ln2) * 2^2042.
double exp_scaled_large(double x);

// lgamma with the sign of gamma stored in *sign.
double lgamma_core(double x, int *sign);

}  // namespace kest
