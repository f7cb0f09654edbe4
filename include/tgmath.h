/*
 * <tgmath.h>: type-generic mathematics. Each macro calls the float, double, long double or
 * complex function that matches the types of its arguments (the compiler's __builtin_tgmath
 * implements the selection rules of ISO C). In C++ the overloads of <cmath> do this instead,
 * so the header only includes <math.h> and <complex.h>.
 */
#ifndef _TGMATH_H
#define _TGMATH_H

#include <math.h>
#include <complex.h>

#if !defined(__cplusplus) && defined(__GNUC__)

/* Maps each generic mathematics name to the float, double or long double function, and where one
   is listed, to the complex function, chosen at compile time from the argument types. An integer
   argument counts as double, so sqrt(2) calls sqrt and sqrt(2.0f) calls sqrtf. The order of the
   functions in each list follows one pattern, real before complex. A function-like macro expands
   just where a parenthesis follows its name, so the bare names inside the lists still mean the
   real functions, and (sin)(x) bypasses the macro. */
#define acos(x) __builtin_tgmath(acosf, acos, acosl, cacosf, cacos, cacosl, x)
#define asin(x) __builtin_tgmath(asinf, asin, asinl, casinf, casin, casinl, x)
#define atan(x) __builtin_tgmath(atanf, atan, atanl, catanf, catan, catanl, x)
#define acosh(x) __builtin_tgmath(acoshf, acosh, acoshl, cacoshf, cacosh, cacoshl, x)
#define asinh(x) __builtin_tgmath(asinhf, asinh, asinhl, casinhf, casinh, casinhl, x)
#define atanh(x) __builtin_tgmath(atanhf, atanh, atanhl, catanhf, catanh, catanhl, x)
#define cos(x) __builtin_tgmath(cosf, cos, cosl, ccosf, ccos, ccosl, x)
#define sin(x) __builtin_tgmath(sinf, sin, sinl, csinf, csin, csinl, x)
#define tan(x) __builtin_tgmath(tanf, tan, tanl, ctanf, ctan, ctanl, x)
#define cosh(x) __builtin_tgmath(coshf, cosh, coshl, ccoshf, ccosh, ccoshl, x)
#define sinh(x) __builtin_tgmath(sinhf, sinh, sinhl, csinhf, csinh, csinhl, x)
#define tanh(x) __builtin_tgmath(tanhf, tanh, tanhl, ctanhf, ctanh, ctanhl, x)
#define exp(x) __builtin_tgmath(expf, exp, expl, cexpf, cexp, cexpl, x)
#define log(x) __builtin_tgmath(logf, log, logl, clogf, clog, clogl, x)
/* Both arguments take part in the choice: pow(2.0f, 3) calls pow, since the integer 3 counts as
   double. */
#define pow(x0, x1) __builtin_tgmath(powf, pow, powl, cpowf, cpow, cpowl, x0, x1)
#define sqrt(x) __builtin_tgmath(sqrtf, sqrt, sqrtl, csqrtf, csqrt, csqrtl, x)
/* The complex counterpart has another name: a complex argument goes to cabs, and the result is
   real. */
#define fabs(x) __builtin_tgmath(fabsf, fabs, fabsl, cabsf, cabs, cabsl, x)
/* Three functions and no complex ones, so a complex argument is rejected at compile time. */
#define atan2(x0, x1) __builtin_tgmath(atan2f, atan2, atan2l, x0, x1)
#define cbrt(x) __builtin_tgmath(cbrtf, cbrt, cbrtl, x)
#define ceil(x) __builtin_tgmath(ceilf, ceil, ceill, x)
#define copysign(x0, x1) __builtin_tgmath(copysignf, copysign, copysignl, x0, x1)
#define erf(x) __builtin_tgmath(erff, erf, erfl, x)
#define erfc(x) __builtin_tgmath(erfcf, erfc, erfcl, x)
#define exp2(x) __builtin_tgmath(exp2f, exp2, exp2l, x)
#define expm1(x) __builtin_tgmath(expm1f, expm1, expm1l, x)
#define fdim(x0, x1) __builtin_tgmath(fdimf, fdim, fdiml, x0, x1)
#define floor(x) __builtin_tgmath(floorf, floor, floorl, x)
#define fma(x0, x1, x2) __builtin_tgmath(fmaf, fma, fmal, x0, x1, x2)
#define fmax(x0, x1) __builtin_tgmath(fmaxf, fmax, fmaxl, x0, x1)
#define fmin(x0, x1) __builtin_tgmath(fminf, fmin, fminl, x0, x1)
#define fmod(x0, x1) __builtin_tgmath(fmodf, fmod, fmodl, x0, x1)
/* The int pointer has the same type in all three functions, so x0 alone decides. */
#define frexp(x0, x1) __builtin_tgmath(frexpf, frexp, frexpl, x0, x1)
#define hypot(x0, x1) __builtin_tgmath(hypotf, hypot, hypotl, x0, x1)
/* The result is int whichever function is chosen. */
#define ilogb(x) __builtin_tgmath(ilogbf, ilogb, ilogbl, x)
/* The exponent is int in all three functions and does not count: ldexp(1.5f, 3) calls ldexpf and
   gives 12.0f. */
#define ldexp(x0, x1) __builtin_tgmath(ldexpf, ldexp, ldexpl, x0, x1)
#define lgamma(x) __builtin_tgmath(lgammaf, lgamma, lgammal, x)
#define llrint(x) __builtin_tgmath(llrintf, llrint, llrintl, x)
#define llround(x) __builtin_tgmath(llroundf, llround, llroundl, x)
#define log10(x) __builtin_tgmath(log10f, log10, log10l, x)
#define log1p(x) __builtin_tgmath(log1pf, log1p, log1pl, x)
#define log2(x) __builtin_tgmath(log2f, log2, log2l, x)
#define logb(x) __builtin_tgmath(logbf, logb, logbl, x)
#define lrint(x) __builtin_tgmath(lrintf, lrint, lrintl, x)
#define lround(x) __builtin_tgmath(lroundf, lround, lroundl, x)
#define nearbyint(x) __builtin_tgmath(nearbyintf, nearbyint, nearbyintl, x)
#define nextafter(x0, x1) __builtin_tgmath(nextafterf, nextafter, nextafterl, x0, x1)
/* The second parameter is long double in all three functions, so the first alone selects and fixes
   the result type. */
#define nexttoward(x0, x1) __builtin_tgmath(nexttowardf, nexttoward, nexttowardl, x0, x1)
#define remainder(x0, x1) __builtin_tgmath(remainderf, remainder, remainderl, x0, x1)
/* x0 and x1 select; x2 is the int pointer that receives the low bits of the quotient. */
#define remquo(x0, x1, x2) __builtin_tgmath(remquof, remquo, remquol, x0, x1, x2)
#define rint(x) __builtin_tgmath(rintf, rint, rintl, x)
#define round(x) __builtin_tgmath(roundf, round, roundl, x)
#define scalbn(x0, x1) __builtin_tgmath(scalbnf, scalbn, scalbnl, x0, x1)
/* Differs from scalbn in taking the exponent as long. */
#define scalbln(x0, x1) __builtin_tgmath(scalblnf, scalbln, scalblnl, x0, x1)
#define tgamma(x) __builtin_tgmath(tgammaf, tgamma, tgammal, x)
#define trunc(x) __builtin_tgmath(truncf, trunc, truncl, x)
/* The functions listed here take complex parameters, so a real argument is converted: a float goes
   to cargf. */
#define carg(x) __builtin_tgmath(cargf, carg, cargl, x)
/* <complex.h> defines these two as macros of their own. */
#undef cimag
#undef creal
/* The removal above must come first, because defining a macro again with a different body is an
   error. */
#define cimag(x) __builtin_tgmath(cimagf, cimag, cimagl, x)
/* The result is complex even for a real argument. */
#define conj(x) __builtin_tgmath(conjf, conj, conjl, x)
#define cproj(x) __builtin_tgmath(cprojf, cproj, cprojl, x)
#define creal(x) __builtin_tgmath(crealf, creal, creall, x)

#endif

#endif /* _TGMATH_H */
