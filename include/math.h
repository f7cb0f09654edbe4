/*
 * <math.h>: mathematical functions in float, double and long double.
 *
 * float is IEEE binary32, double binary64 and long double binary128.
 * Errors are reported through the floating-point exception flags only;
 * errno is never set (math_errhandling is MATH_ERREXCEPT).
 */
#ifndef _MATH_H
#define _MATH_H

#include <features.h>

/* Provides constants, classification macros and function prototypes for the three formats; an f
   suffix marks the float version and l the long double one. Under GNU C the classification macros
   go to compiler builtins; elsewhere they choose a helper function by the size of the argument and
   derive the other tests from its result. Feature macros decide what is visible: before C99 there
   are the basic double functions plus fabsf and fabsl, C99 adds the full families, and the X/Open,
   default and GNU modes add further constants and functions. */
__KEST_BEGIN_DECLS

/* ---- Constants and types ---------------------------------------------- */

#define HUGE_VAL (__builtin_huge_val())
#if __KEST_C99
# define HUGE_VALF (__builtin_huge_valf())
# define HUGE_VALL (__builtin_huge_vall())
# define INFINITY (__builtin_inff())
# define NAN (__builtin_nanf(""))

# define FP_NAN 0
# define FP_INFINITE 1
# define FP_ZERO 2
# define FP_SUBNORMAL 3
# define FP_NORMAL 4

/* fma and fmaf are single instructions; fmal is done in software. */
# define FP_FAST_FMA 1
# define FP_FAST_FMAF 1

# define FP_ILOGB0 (-2147483647)
# define FP_ILOGBNAN 2147483647

# define MATH_ERRNO 1
# define MATH_ERREXCEPT 2
# define math_errhandling 2

/* Every operation is evaluated in its own type (FLT_EVAL_METHOD 0). */
typedef float float_t;
/* float_t and double_t name the types in which expressions are evaluated, so they would have to
   widen if the evaluation method changed. */
typedef double double_t;

/* The three classifiers return one of the FP_ constants above and back the fpclassify macro for
   compilers without the builtins. */
int __fpclassify(double) __KEST_NOEXCEPT __KEST_CONST;
int __fpclassifyf(float) __KEST_NOEXCEPT __KEST_CONST;
int __fpclassifyl(long double) __KEST_NOEXCEPT __KEST_CONST;
/* Nonzero when the sign bit is set, which includes -0.0 and negative NaNs; a test for x < 0 would
   miss both. */
int __signbit(double) __KEST_NOEXCEPT __KEST_CONST;
int __signbitf(float) __KEST_NOEXCEPT __KEST_CONST;
int __signbitl(long double) __KEST_NOEXCEPT __KEST_CONST;

/* The classification macros accept any real floating type.  They test the
   representation only and raise no exception, even for signalling NaNs. */
# if defined(__GNUC__)
#  define fpclassify(x) \
    __builtin_fpclassify(FP_NAN, FP_INFINITE, FP_NORMAL, FP_SUBNORMAL, FP_ZERO, x)
#  define isfinite(x) __builtin_isfinite(x)
/* The _sign builtin returns 1 for positive and -1 for negative infinity, so test the result
   against zero, not against 1. */
#  define isinf(x) __builtin_isinf_sign(x)
#  define isnan(x) __builtin_isnan(x)
#  define isnormal(x) __builtin_isnormal(x)
#  define signbit(x) __builtin_signbit(x)
/* This and the comparisons below give false for a NaN operand without raising the invalid flag,
   which the plain < and > operators would raise. */
#  define isgreater(x, y) __builtin_isgreater(x, y)
#  define isgreaterequal(x, y) __builtin_isgreaterequal(x, y)
#  define isless(x, y) __builtin_isless(x, y)
#  define islessequal(x, y) __builtin_islessequal(x, y)
#  define islessgreater(x, y) __builtin_islessgreater(x, y)
#  define isunordered(x, y) __builtin_isunordered(x, y)
# else
/* The sizes 4, 8 and 16 tell float, double and long double apart. sizeof does not evaluate its
   operand, and only the chosen branch runs. */
#  define fpclassify(x) \
    (sizeof(x) == sizeof(float) ? __fpclassifyf(x) \
     : sizeof(x) == sizeof(double) ? __fpclassify(x) : __fpclassifyl(x))
#  define signbit(x) \
    (sizeof(x) == sizeof(float) ? __signbitf(x) \
     : sizeof(x) == sizeof(double) ? __signbit(x) : __signbitl(x))
/* Relies on the numbering above: NaN is 0 and infinity 1, while zero, subnormal and normal are 2,
   3 and 4. Renumbering the FP_ constants would break this test. */
#  define isfinite(x) (fpclassify(x) > FP_INFINITE)
#  define isinf(x) (fpclassify(x) == FP_INFINITE)
#  define isnan(x) (fpclassify(x) == FP_NAN)
#  define isnormal(x) (fpclassify(x) == FP_NORMAL)
/* Two values are unordered when at least one is a NaN. */
#  define isunordered(x, y) (isnan(x) || isnan(y))
/* The unordered test must come first: && then skips the > operator for NaN operands, and with it
   the invalid flag. The four macros below work the same way. */
#  define isgreater(x, y) (!isunordered(x, y) && (x) > (y))
#  define isgreaterequal(x, y) (!isunordered(x, y) && (x) >= (y))
#  define isless(x, y) (!isunordered(x, y) && (x) < (y))
#  define islessequal(x, y) (!isunordered(x, y) && (x) <= (y))
/* Not the same as x != y, which is true when an operand is a NaN; this is false. */
#  define islessgreater(x, y) (!isunordered(x, y) && ((x) < (y) || (x) > (y)))
# endif
#endif /* C99 */

#if __KEST_XOPEN || __KEST_DEFAULT
/* The constants carry about 20 significant digits, more than the 17 that identify a double, so
   each literal rounds to the nearest double. */
# define M_E 2.7182818284590452354
# define M_LOG2E 1.4426950408889634074
# define M_LOG10E 0.43429448190325182765
# define M_LN2 0.69314718055994530942
# define M_LN10 2.30258509299404568402
# define M_PI 3.14159265358979323846
# define M_PI_2 1.57079632679489661923
# define M_PI_4 0.78539816339744830962
# define M_1_PI 0.31830988618379067154
# define M_2_PI 0.63661977236758134308
/* This is 2 divided by the square root of pi, not the square root of 2/pi. */
# define M_2_SQRTPI 1.12837916709551257390
# define M_SQRT2 1.41421356237309504880
# define M_SQRT1_2 0.70710678118654752440
/* The largest finite float, equal to FLT_MAX. */
# define MAXFLOAT 3.40282346638528859812e+38F
/* Receives the sign of the gamma function from lgamma. It is a single shared object, so the _r
   variants suit threaded code better. */
extern int signgam;
#endif
#if __KEST_DEFAULT
/* A finite number, the same as MAXFLOAT, whereas HUGE_VAL is infinity. */
# define HUGE 3.40282346638528859812e+38F
#endif
#if __KEST_GNU
/* A binary128 value needs up to 36 significant digits, hence the longer literals. Without the L
   suffix they would be rounded to double first. */
# define M_El 2.718281828459045235360287471352662498L
# define M_LOG2El 1.442695040888963407359924681001892137L
# define M_LOG10El 0.434294481903251827651128918916605082L
# define M_LN2l 0.693147180559945309417232121458176568L
# define M_LN10l 2.302585092994045684017991454684364208L
# define M_PIl 3.141592653589793238462643383279502884L
# define M_PI_2l 1.570796326794896619231321691639751442L
# define M_PI_4l 0.785398163397448309615660845819875721L
# define M_1_PIl 0.318309886183790671537767526745028724L
# define M_2_PIl 0.636619772367581343075535053490057448L
# define M_2_SQRTPIl 1.128379167095512573896158903121545172L
# define M_SQRT2l 1.414213562373095048801688724209698079L
# define M_SQRT1_2l 0.707106781186547524400844362104849039L
#endif

/* ---- double ------------------------------------------------------------- */

double acos(double) __KEST_NOEXCEPT;
double asin(double) __KEST_NOEXCEPT;
double atan(double) __KEST_NOEXCEPT;
/* Takes y first, then x, and uses both signs to find the quadrant: atan2(1, -1) is 3pi/4, where
   atan(1 / -1) would give -pi/4. */
double atan2(double, double) __KEST_NOEXCEPT;
double cos(double) __KEST_NOEXCEPT;
double sin(double) __KEST_NOEXCEPT;
double tan(double) __KEST_NOEXCEPT;
double cosh(double) __KEST_NOEXCEPT;
double sinh(double) __KEST_NOEXCEPT;
double tanh(double) __KEST_NOEXCEPT;
double exp(double) __KEST_NOEXCEPT;
/* Splits into a fraction in [0.5, 1) and a power of two: 8.0 gives 0.5 and exponent 4. ldexp
   reverses it. */
double frexp(double, int *) __KEST_NOEXCEPT;
double ldexp(double, int) __KEST_NOEXCEPT;
double log(double) __KEST_NOEXCEPT;
double log10(double) __KEST_NOEXCEPT;
/* Both parts keep the sign of the argument: -3.25 gives -0.25 and stores -3.0. */
double modf(double, double *) __KEST_NOEXCEPT;
double pow(double, double) __KEST_NOEXCEPT;
double sqrt(double) __KEST_NOEXCEPT;
/* The result does not depend on the current rounding direction; the same holds for floor, round
   and trunc, but not for rint and nearbyint. */
double ceil(double) __KEST_NOEXCEPT __KEST_CONST;
double fabs(double) __KEST_NOEXCEPT __KEST_CONST;
double floor(double) __KEST_NOEXCEPT __KEST_CONST;
/* The result has the sign of the first argument: fmod(-7, 3) is -1. The quotient is truncated, not
   rounded. */
double fmod(double, double) __KEST_NOEXCEPT;

#if __KEST_C99
double acosh(double) __KEST_NOEXCEPT;
double asinh(double) __KEST_NOEXCEPT;
double atanh(double) __KEST_NOEXCEPT;
double exp2(double) __KEST_NOEXCEPT;
/* Computes e^x - 1 without the cancellation that exp(x) - 1 suffers near zero. log1p does the same
   for log(1 + x). */
double expm1(double) __KEST_NOEXCEPT;
/* Gives the binary exponent as an int: 8.0 gives 3. Zero gives FP_ILOGB0. Infinity gives INT_MAX,
   which here equals FP_ILOGBNAN, so the result alone cannot tell infinity from a NaN. */
int ilogb(double) __KEST_NOEXCEPT;
double log1p(double) __KEST_NOEXCEPT;
double log2(double) __KEST_NOEXCEPT;
/* Same exponent as ilogb but as a double, so zero can give minus infinity and infinity stays
   infinite. */
double logb(double) __KEST_NOEXCEPT;
/* Multiplies by a power of two: scalbn(3.0, 4) is 48.0. scalbln differs only in taking a long
   exponent. */
double scalbn(double, int) __KEST_NOEXCEPT;
double scalbln(double, long) __KEST_NOEXCEPT;
double cbrt(double) __KEST_NOEXCEPT;
/* Avoids overflow in the intermediate squares: hypot(3e200, 4e200) is about 5e200, although 9e400
   would not fit in a double. */
double hypot(double, double) __KEST_NOEXCEPT;
double erf(double) __KEST_NOEXCEPT;
/* Use this for large x: 1 - erf(x) loses all its digits once erf(x) rounds to 1. */
double erfc(double) __KEST_NOEXCEPT;
/* Returns the logarithm of the absolute value of gamma; the sign is lost from the result and goes
   to signgam. */
double lgamma(double) __KEST_NOEXCEPT;
double tgamma(double) __KEST_NOEXCEPT;
/* Rounds like rint, in the current direction, but does not raise the inexact flag. */
double nearbyint(double) __KEST_NOEXCEPT;
double rint(double) __KEST_NOEXCEPT;
/* Uses the current rounding direction: under the default, 2.5 gives 2 and 3.5 gives 4. A value
   outside the range of long raises invalid and the result is unspecified. */
long lrint(double) __KEST_NOEXCEPT;
__KEST_EXTENSION long long llrint(double) __KEST_NOEXCEPT;
/* Halves go away from zero whatever the rounding direction: 2.5 gives 3 and -2.5 gives -3, where
   rint by default gives 2 and -2. */
double round(double) __KEST_NOEXCEPT __KEST_CONST;
long lround(double) __KEST_NOEXCEPT;
__KEST_EXTENSION long long llround(double) __KEST_NOEXCEPT;
double trunc(double) __KEST_NOEXCEPT __KEST_CONST;
/* Uses the quotient rounded to nearest, ties to even, so the result can be negative for positive
   input: remainder(5, 3) is -1, while fmod(5, 3) is 2. */
double remainder(double, double) __KEST_NOEXCEPT;
/* Returns the same value as remainder and stores the sign and at least the low three bits of the
   quotient, enough to find the octant in argument reduction. */
double remquo(double, double, int *) __KEST_NOEXCEPT;
/* Copies the sign bit itself, so it works for zeros and NaNs too. */
double copysign(double, double) __KEST_NOEXCEPT __KEST_CONST;
double nan(const char *) __KEST_NOEXCEPT;
double nextafter(double, double) __KEST_NOEXCEPT;
/* The direction is a long double, so a target lying between two adjacent doubles is still seen as
   above or below the first argument. */
double nexttoward(double, long double) __KEST_NOEXCEPT;
/* Gives x - y when x is greater and +0 otherwise; a NaN operand gives a NaN. */
double fdim(double, double) __KEST_NOEXCEPT;
/* A quiet NaN counts as missing data: if just one operand is a NaN, the other is returned. fmin
   does the same. */
double fmax(double, double) __KEST_NOEXCEPT __KEST_CONST;
double fmin(double, double) __KEST_NOEXCEPT __KEST_CONST;
/* Rounds once, after the exact product and sum, so the result can differ from x * y + z. */
double fma(double, double, double) __KEST_NOEXCEPT;

/* ---- float -------------------------------------------------------------- */

float acosf(float) __KEST_NOEXCEPT;
/* The float functions follow the double ones in meaning and edge cases, with results in float. */
float asinf(float) __KEST_NOEXCEPT;
float atanf(float) __KEST_NOEXCEPT;
float atan2f(float, float) __KEST_NOEXCEPT;
float cosf(float) __KEST_NOEXCEPT;
float sinf(float) __KEST_NOEXCEPT;
float tanf(float) __KEST_NOEXCEPT;
float acoshf(float) __KEST_NOEXCEPT;
float asinhf(float) __KEST_NOEXCEPT;
float atanhf(float) __KEST_NOEXCEPT;
float coshf(float) __KEST_NOEXCEPT;
float sinhf(float) __KEST_NOEXCEPT;
float tanhf(float) __KEST_NOEXCEPT;
float expf(float) __KEST_NOEXCEPT;
float exp2f(float) __KEST_NOEXCEPT;
float expm1f(float) __KEST_NOEXCEPT;
float frexpf(float, int *) __KEST_NOEXCEPT;
int ilogbf(float) __KEST_NOEXCEPT;
float ldexpf(float, int) __KEST_NOEXCEPT;
float logf(float) __KEST_NOEXCEPT;
float log10f(float) __KEST_NOEXCEPT;
float log1pf(float) __KEST_NOEXCEPT;
float log2f(float) __KEST_NOEXCEPT;
float logbf(float) __KEST_NOEXCEPT;
float modff(float, float *) __KEST_NOEXCEPT;
float scalbnf(float, int) __KEST_NOEXCEPT;
float scalblnf(float, long) __KEST_NOEXCEPT;
float cbrtf(float) __KEST_NOEXCEPT;
float fabsf(float) __KEST_NOEXCEPT __KEST_CONST;
/* As with hypot, the squares may exceed the float range without harm: hypotf(3e30f, 4e30f) is
   about 5e30. */
float hypotf(float, float) __KEST_NOEXCEPT;
float powf(float, float) __KEST_NOEXCEPT;
float sqrtf(float) __KEST_NOEXCEPT;
float erff(float) __KEST_NOEXCEPT;
float erfcf(float) __KEST_NOEXCEPT;
float lgammaf(float) __KEST_NOEXCEPT;
float tgammaf(float) __KEST_NOEXCEPT;
float ceilf(float) __KEST_NOEXCEPT __KEST_CONST;
float floorf(float) __KEST_NOEXCEPT __KEST_CONST;
float nearbyintf(float) __KEST_NOEXCEPT;
float rintf(float) __KEST_NOEXCEPT;
long lrintf(float) __KEST_NOEXCEPT;
/* long and long long both have 64 bits here, so llrintf covers the same range as lrintf. */
__KEST_EXTENSION long long llrintf(float) __KEST_NOEXCEPT;
float roundf(float) __KEST_NOEXCEPT __KEST_CONST;
long lroundf(float) __KEST_NOEXCEPT;
__KEST_EXTENSION long long llroundf(float) __KEST_NOEXCEPT;
float truncf(float) __KEST_NOEXCEPT __KEST_CONST;
float fmodf(float, float) __KEST_NOEXCEPT;
float remainderf(float, float) __KEST_NOEXCEPT;
float remquof(float, float, int *) __KEST_NOEXCEPT;
float copysignf(float, float) __KEST_NOEXCEPT __KEST_CONST;
float nanf(const char *) __KEST_NOEXCEPT;
/* Steps by one unit of float precision; passing a float to nextafter instead would step by the
   much smaller double unit. */
float nextafterf(float, float) __KEST_NOEXCEPT;
float nexttowardf(float, long double) __KEST_NOEXCEPT;
float fdimf(float, float) __KEST_NOEXCEPT;
float fmaxf(float, float) __KEST_NOEXCEPT __KEST_CONST;
float fminf(float, float) __KEST_NOEXCEPT __KEST_CONST;
float fmaf(float, float, float) __KEST_NOEXCEPT;

/* ---- long double -------------------------------------------------------- */

long double acosl(long double) __KEST_NOEXCEPT;
/* These take and return binary128; calling the unsuffixed function would round the argument to
   double and lose more than half the digits. */
long double asinl(long double) __KEST_NOEXCEPT;
long double atanl(long double) __KEST_NOEXCEPT;
long double atan2l(long double, long double) __KEST_NOEXCEPT;
long double cosl(long double) __KEST_NOEXCEPT;
long double sinl(long double) __KEST_NOEXCEPT;
long double tanl(long double) __KEST_NOEXCEPT;
long double acoshl(long double) __KEST_NOEXCEPT;
long double asinhl(long double) __KEST_NOEXCEPT;
long double atanhl(long double) __KEST_NOEXCEPT;
long double coshl(long double) __KEST_NOEXCEPT;
long double sinhl(long double) __KEST_NOEXCEPT;
long double tanhl(long double) __KEST_NOEXCEPT;
long double expl(long double) __KEST_NOEXCEPT;
long double exp2l(long double) __KEST_NOEXCEPT;
long double expm1l(long double) __KEST_NOEXCEPT;
long double frexpl(long double, int *) __KEST_NOEXCEPT;
/* Still returns int, which is ample: binary128 exponents, subnormals included, run from -16494 to
   16383. */
int ilogbl(long double) __KEST_NOEXCEPT;
long double ldexpl(long double, int) __KEST_NOEXCEPT;
long double logl(long double) __KEST_NOEXCEPT;
long double log10l(long double) __KEST_NOEXCEPT;
long double log1pl(long double) __KEST_NOEXCEPT;
long double log2l(long double) __KEST_NOEXCEPT;
long double logbl(long double) __KEST_NOEXCEPT;
long double modfl(long double, long double *) __KEST_NOEXCEPT;
long double scalbnl(long double, int) __KEST_NOEXCEPT;
long double scalblnl(long double, long) __KEST_NOEXCEPT;
long double cbrtl(long double) __KEST_NOEXCEPT;
long double fabsl(long double) __KEST_NOEXCEPT __KEST_CONST;
long double hypotl(long double, long double) __KEST_NOEXCEPT;
long double powl(long double, long double) __KEST_NOEXCEPT;
long double sqrtl(long double) __KEST_NOEXCEPT;
long double erfl(long double) __KEST_NOEXCEPT;
long double erfcl(long double) __KEST_NOEXCEPT;
long double lgammal(long double) __KEST_NOEXCEPT;
long double tgammal(long double) __KEST_NOEXCEPT;
long double ceill(long double) __KEST_NOEXCEPT __KEST_CONST;
long double floorl(long double) __KEST_NOEXCEPT __KEST_CONST;
long double nearbyintl(long double) __KEST_NOEXCEPT;
long double rintl(long double) __KEST_NOEXCEPT;
long lrintl(long double) __KEST_NOEXCEPT;
__KEST_EXTENSION long long llrintl(long double) __KEST_NOEXCEPT;
long double roundl(long double) __KEST_NOEXCEPT __KEST_CONST;
long lroundl(long double) __KEST_NOEXCEPT;
__KEST_EXTENSION long long llroundl(long double) __KEST_NOEXCEPT;
long double truncl(long double) __KEST_NOEXCEPT __KEST_CONST;
long double fmodl(long double, long double) __KEST_NOEXCEPT;
long double remainderl(long double, long double) __KEST_NOEXCEPT;
long double remquol(long double, long double, int *) __KEST_NOEXCEPT;
long double copysignl(long double, long double) __KEST_NOEXCEPT __KEST_CONST;
long double nanl(const char *) __KEST_NOEXCEPT;
long double nextafterl(long double, long double) __KEST_NOEXCEPT;
/* Both arguments are already long double, so this does the same as nextafterl. */
long double nexttowardl(long double, long double) __KEST_NOEXCEPT;
long double fdiml(long double, long double) __KEST_NOEXCEPT;
long double fmaxl(long double, long double) __KEST_NOEXCEPT __KEST_CONST;
long double fminl(long double, long double) __KEST_NOEXCEPT __KEST_CONST;
long double fmal(long double, long double, long double) __KEST_NOEXCEPT;
#else
/* Before C99 these two are the only suffixed functions declared; C99 modes get them in the
   families above, so each mode sees one declaration. */
float fabsf(float) __KEST_NOEXCEPT __KEST_CONST;
long double fabsl(long double) __KEST_NOEXCEPT __KEST_CONST;
#endif /* C99 */

/* ---- X/Open and traditional extras --------------------------------------- */

#if __KEST_XOPEN || __KEST_DEFAULT
double j0(double) __KEST_NOEXCEPT;
double j1(double) __KEST_NOEXCEPT;
/* The order comes first and the argument second; orders 0 and 1 match j0 and j1. */
double jn(int, double) __KEST_NOEXCEPT;
/* The second-kind functions tend to minus infinity as x falls to 0 and are not real for negative
   x. */
double y0(double) __KEST_NOEXCEPT;
double y1(double) __KEST_NOEXCEPT;
double yn(int, double) __KEST_NOEXCEPT;
#endif

#if __KEST_DEFAULT
/* Nonzero for anything but infinities and NaNs; a function for double alone, where isfinite
   accepts any real floating type. */
int finite(double) __KEST_NOEXCEPT __KEST_CONST;
int finitef(float) __KEST_NOEXCEPT __KEST_CONST;
/* The older name for remainder. */
double drem(double, double) __KEST_NOEXCEPT;
float dremf(float, float) __KEST_NOEXCEPT;
/* Scales x by a power of two into [1, 2), keeping the sign: 12.0 gives 1.5. frexp, by contrast,
   uses [0.5, 1). */
double significand(double) __KEST_NOEXCEPT;
float significandf(float) __KEST_NOEXCEPT;
/* Takes the exponent as a double, unlike scalbn, which takes an int. */
double scalb(double, double) __KEST_NOEXCEPT;
float scalbf(float, float) __KEST_NOEXCEPT;
/* Stores the sign of gamma through the pointer instead of in signgam, so threads do not overwrite
   each other's result. */
double lgamma_r(double, int *) __KEST_NOEXCEPT;
float lgammaf_r(float, int *) __KEST_NOEXCEPT;
long double lgammal_r(long double, int *) __KEST_NOEXCEPT;
float j0f(float) __KEST_NOEXCEPT;
float j1f(float) __KEST_NOEXCEPT;
float jnf(int, float) __KEST_NOEXCEPT;
float y0f(float) __KEST_NOEXCEPT;
float y1f(float) __KEST_NOEXCEPT;
float ynf(int, float) __KEST_NOEXCEPT;
#endif

#if __KEST_GNU
/* Stores the sine through the first pointer and the cosine through the second; swapping them
   compiles without complaint. */
void sincos(double, double *, double *) __KEST_NOEXCEPT;
void sincosf(float, float *, float *) __KEST_NOEXCEPT;
void sincosl(long double, long double *, long double *) __KEST_NOEXCEPT;
double exp10(double) __KEST_NOEXCEPT;
float exp10f(float) __KEST_NOEXCEPT;
long double exp10l(long double) __KEST_NOEXCEPT;
/* pow10 and its variants compute ten to the given power, just like exp10. */
double pow10(double) __KEST_NOEXCEPT;
float pow10f(float) __KEST_NOEXCEPT;
long double pow10l(long double) __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _MATH_H */
