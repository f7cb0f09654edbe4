/* Special values and exceptions of the math functions: for each function a table of inputs, the
 * exact result (compared bit for bit, any NaN matching a NaN) and the exception flags the call
 * must raise. Inexact is checked where the result requires it (or forbids it). */
#define _GNU_SOURCE
#include <fenv.h>
#include <math.h>

#include "ktest.h"

/* Runs the math functions over tables of inputs, then checks the frexp, scalbn, remquo and
   nextafter families and the classification calls one by one. Each run_ function takes a table
   whose rows hold a function pointer, its arguments, the wanted result and an exception code; it
   clears the floating-point flags, makes the call, saves the flags and only then compares. The
   same_ functions judge the value and check_exc the flags, and both kinds of mismatch add to
   kt_failures without stopping the loop. The flags are shared state, so nothing that could raise
   one may come between the clear and the read. */
#define INF __builtin_inf()
#define QNAN __builtin_nan("")
#define INFF __builtin_inff()
#define QNANF __builtin_nanf("")

/* Exception expectations: the four flags exactly; inexact: X_NO forbids it, X_YES requires it. */
enum { X_ANY = 0, X_NO = 0x100, X_YES = 0x200 };
/* These short names keep the table rows narrow. IV and DZ leave inexact unchecked, since neither
   carries X_NO or X_YES. */
#define IV FE_INVALID
#define DZ FE_DIVBYZERO
/* An overflowed result is also inexact, so the row demands both flags. */
#define OF (FE_OVERFLOW | X_YES)
/* Underflow is expected only where the tiny result is also rounded; an exact subnormal such as
   exp2(-1074) must not raise it. */
#define UF (FE_UNDERFLOW | X_YES)

/* One row: f(x) must give want, and exc combines FE_ flags with at most one of X_NO and X_YES. An
   exc of 0 forbids the four main flags but leaves inexact open. The name is used only in failure
   messages. */
struct d1 { const char *name; double (*f)(double); double x, want; int exc; };
struct d2 { const char *name; double (*f)(double, double); double x, y, want; int exc; };
struct f1 { const char *name; float (*f)(float); float x, want; int exc; };
struct f2 { const char *name; float (*f)(float, float); float x, y, want; int exc; };

/* Compares bit patterns because == would accept 0.0 for -0.0. Two NaNs match whatever their sign
   and payload; a NaN against a number falls through to the bits, which differ. The union relies on
   unsigned long being 64 bits wide. */
static int same_d(double a, double b) {
  union { double d; unsigned long u; } x = {a}, y = {b};
  if (a != a && b != b) return 1;
  return x.u == y.u;
}
/* As same_d, with a 32-bit unsigned to cover the float exactly. */
static int same_f(float a, float b) {
  union { float f; unsigned u; } x = {a}, y = {b};
  if (a != a && b != b) return 1;
  return x.u == y.u;
}

/* Writes a fixed 16 digits, highest first: the shift runs from 60 at i = 0 down to 0 at i = 15.
   The buffer holds the two characters of 0x, the 16 digits and the terminator, 19 in all. */
static void put_hex(unsigned long v) {
  char b[19];
  int i;
  b[0] = '0';
  b[1] = 'x';
  for (i = 0; i < 16; i++) b[2 + i] = "0123456789abcdef"[(v >> (60 - 4 * i)) & 15];
  b[18] = 0;
  kt_write(2, b);
}

/* Masks both sides to the four main flags and requires equality, so an unexpected flag fails just
   as a missing one does. Inexact is judged apart, through X_YES and X_NO, which must therefore
   stay clear of the FE_ bits. With OF, for example, want is FE_OVERFLOW alone, and the X_YES test
   then also asks for FE_INEXACT. The callers pass the table index as line. */
static void check_exc(const char *name, int line, int raised, int exc) {
  int want = exc & (FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
  int got = raised & (FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
  int bad = got != want;
  if ((exc & X_YES) && !(raised & FE_INEXACT)) bad = 1;
  if ((exc & X_NO) && (raised & FE_INEXACT)) bad = 1;
  if (bad) {
    kt_write(2, name);
    kt_write(2, ": row ");
    kt_write_long(2, line);
    kt_write(2, ": exceptions ");
    kt_write_long(2, raised);
    kt_write(2, " wanted ");
    /* Prints the raw code, so the number includes 256 for X_NO or 512 for X_YES on top of the FE_
       flags. */
    kt_write_long(2, exc);
    kt_write(2, "\n");
    kt_failures++;
  }
}

/* Takes the values as bit patterns, so that signed zeros and neighbouring doubles can be told
   apart in the message. It counts the failure itself and returns; a row with both a wrong value
   and wrong flags counts twice. */
static void bad_value(const char *name, int row, unsigned long got, unsigned long want) {
  kt_write(2, name);
  kt_write(2, ": row ");
  kt_write_long(2, row);
  kt_write(2, ": got ");
  put_hex(got);
  kt_write(2, " want ");
  put_hex(want);
  kt_write(2, "\n");
  kt_failures++;
}

/* The flags are sticky, so each row starts by clearing what the one before it raised. The row
   number reported is the zero-based index in the whole table, not within one function's rows. */
static void run_d1(const struct d1 *t, int n) {
  int i;
  for (i = 0; i < n; i++) {
    union { double d; unsigned long u; } g, w;
    feclearexcept(FE_ALL_EXCEPT);
    g.d = t[i].f(t[i].x);
    /* Read straight after the call: the comparisons and messages below must not add to the flags
       being judged. */
    int raised = fetestexcept(FE_ALL_EXCEPT);
    w.d = t[i].want;
    if (!same_d(g.d, w.d)) bad_value(t[i].name, i, g.u, w.u);
    check_exc(t[i].name, i, raised, t[i].exc);
  }
}
static void run_d2(const struct d2 *t, int n) {
  int i;
  for (i = 0; i < n; i++) {
    union { double d; unsigned long u; } g, w;
    feclearexcept(FE_ALL_EXCEPT);
    g.d = t[i].f(t[i].x, t[i].y);
    int raised = fetestexcept(FE_ALL_EXCEPT);
    w.d = t[i].want;
    if (!same_d(g.d, w.d)) bad_value(t[i].name, i, g.u, w.u);
    check_exc(t[i].name, i, raised, t[i].exc);
  }
}
/* The float's 32 bits are widened with zeros when passed to bad_value, so 1.0f would print as
   0x000000003f800000. */
static void run_f1(const struct f1 *t, int n) {
  int i;
  for (i = 0; i < n; i++) {
    union { float f; unsigned u; } g, w;
    feclearexcept(FE_ALL_EXCEPT);
    g.f = t[i].f(t[i].x);
    int raised = fetestexcept(FE_ALL_EXCEPT);
    w.f = t[i].want;
    if (!same_f(g.f, w.f)) bad_value(t[i].name, i, g.u, w.u);
    check_exc(t[i].name, i, raised, t[i].exc);
  }
}
static void run_f2(const struct f2 *t, int n) {
  int i;
  for (i = 0; i < n; i++) {
    union { float f; unsigned u; } g, w;
    feclearexcept(FE_ALL_EXCEPT);
    g.f = t[i].f(t[i].x, t[i].y);
    int raised = fetestexcept(FE_ALL_EXCEPT);
    w.f = t[i].want;
    if (!same_f(g.f, w.f)) bad_value(t[i].name, i, g.u, w.u);
    check_exc(t[i].name, i, raised, t[i].exc);
  }
}

/* Works only on a true array: given a pointer, sizeof would measure the pointer. It is applied to
   the tables in main, where their sizes are still known. */
#define N(t) (int)(sizeof t / sizeof t[0])

/* Many rows sit just on either side of a limit. exp overflows above about 709.78, so 709.8 gives
   infinity; half the smallest subnormal is reached near -745.13, so -745.1 still rounds up to
   0x1p-1074 and -745.2 gives 0. sinh(710) stays finite although exp(710) overflows, because the
   result is half of it. round(0.49999999999999994) must be 0, while adding 0.5 first would round
   to 1. rint and nearbyint give the same value for 2.5, but only rint may raise inexact. */
static const struct d1 unary[] = {
  /* exponentials */
  {"exp", exp, -INF, 0.0, X_NO}, {"exp", exp, INF, INF, X_NO}, {"exp", exp, QNAN, QNAN, 0},
  {"exp", exp, 0.0, 1.0, X_NO}, {"exp", exp, -0.0, 1.0, X_NO},
  {"exp", exp, 709.8, INF, OF}, {"exp", exp, 1e308, INF, OF}, {"exp", exp, -1e308, 0.0, UF},
  {"exp", exp, -745.2, 0.0, UF}, {"exp", exp, -745.1, 0x1p-1074, UF}, {"exp", exp, -740.0, 85 * 0x1p-1074, UF},
  {"exp", exp, 0x1p-60, 1.0, X_YES},
  {"exp2", exp2, -INF, 0.0, X_NO}, {"exp2", exp2, INF, INF, X_NO}, {"exp2", exp2, 1024.0, INF, OF},
  {"exp2", exp2, -1075.0, 0.0, UF}, {"exp2", exp2, -1074.0, 0x1p-1074, 0}, {"exp2", exp2, 3.0, 8.0, 0},
  {"exp2", exp2, -1023.5, 0x1.6a09e667f3bcdp-1024, UF}, {"exp2", exp2, QNAN, QNAN, 0},
  {"exp10", exp10, -INF, 0.0, X_NO}, {"exp10", exp10, INF, INF, X_NO}, {"exp10", exp10, 309.0, INF, OF},
  {"exp10", exp10, -400.0, 0.0, UF}, {"exp10", exp10, 0.0, 1.0, X_NO}, {"exp10", exp10, 2.0, 100.0, 0},
  {"expm1", expm1, -INF, -1.0, X_NO}, {"expm1", expm1, INF, INF, X_NO}, {"expm1", expm1, 0.0, 0.0, X_NO},
  {"expm1", expm1, -0.0, -0.0, X_NO}, {"expm1", expm1, 710.0, INF, OF}, {"expm1", expm1, -50.0, -1.0, X_YES},
  {"expm1", expm1, 0x1p-1070, 0x1p-1070, UF}, {"expm1", expm1, QNAN, QNAN, 0},
  /* logarithms */
  {"log", log, 1.0, 0.0, X_NO}, {"log", log, 0.0, -INF, DZ}, {"log", log, -0.0, -INF, DZ},
  {"log", log, -1.0, QNAN, IV}, {"log", log, -INF, QNAN, IV}, {"log", log, INF, INF, X_NO},
  {"log", log, QNAN, QNAN, 0}, {"log", log, 0x1p-1074, -0x1.74385446d71c3p9, X_YES},
  {"log2", log2, 1.0, 0.0, X_NO}, {"log2", log2, 0.0, -INF, DZ}, {"log2", log2, -2.0, QNAN, IV},
  {"log2", log2, 8.0, 3.0, 0}, {"log2", log2, 0x1p-1074, -1074.0, 0}, {"log2", log2, INF, INF, X_NO},
  {"log10", log10, 1.0, 0.0, X_NO}, {"log10", log10, 0.0, -INF, DZ}, {"log10", log10, -1.0, QNAN, IV},
  {"log10", log10, INF, INF, X_NO},
  {"log1p", log1p, 0.0, 0.0, X_NO}, {"log1p", log1p, -0.0, -0.0, X_NO}, {"log1p", log1p, -1.0, -INF, DZ},
  {"log1p", log1p, -2.0, QNAN, IV}, {"log1p", log1p, INF, INF, X_NO}, {"log1p", log1p, -INF, QNAN, IV},
  {"log1p", log1p, 0x1p-1070, 0x1p-1070, UF},
  /* trigonometric */
  {"sin", sin, 0.0, 0.0, X_NO}, {"sin", sin, -0.0, -0.0, X_NO}, {"sin", sin, INF, QNAN, IV},
  {"sin", sin, -INF, QNAN, IV}, {"sin", sin, QNAN, QNAN, 0}, {"sin", sin, 0x1p-1070, 0x1p-1070, UF},
  {"sin", sin, 0x1p1000, -0x1.460b8ae1c886ep-3, X_YES}, {"sin", sin, 0x1.921fb54442d18p0, 1.0, X_YES},
  {"sin", sin, 0x1.921fb54442d18p1, 0x1.1a62633145c07p-53, X_YES},
  {"cos", cos, 0.0, 1.0, X_NO}, {"cos", cos, -0.0, 1.0, X_NO}, {"cos", cos, INF, QNAN, IV},
  {"cos", cos, 0x1.921fb54442d18p0, 0x1.1a62633145c07p-54, X_YES}, {"cos", cos, 0x1p1023, -0x1.a719f26c232bfp-1, X_YES},
  {"cos", cos, 0x1.2d97c7f3321d2p2, -0x1.a79394c9e8a0ap-53, X_YES},
  {"tan", tan, 0.0, 0.0, X_NO}, {"tan", tan, -0.0, -0.0, X_NO}, {"tan", tan, INF, QNAN, IV},
  {"tan", tan, 0x1.921fb54442d18p0, 0x1.d02967c31cdb5p53, X_YES}, {"tan", tan, 0x1p-1070, 0x1p-1070, UF},
  /* inverse trigonometric */
  {"asin", asin, 0.0, 0.0, X_NO}, {"asin", asin, -0.0, -0.0, X_NO}, {"asin", asin, 1.0, 0x1.921fb54442d18p0, X_YES},
  {"asin", asin, 1.5, QNAN, IV}, {"asin", asin, -INF, QNAN, IV}, {"asin", asin, 0x1p-1070, 0x1p-1070, UF},
  {"acos", acos, 1.0, 0.0, X_NO}, {"acos", acos, -1.0, 0x1.921fb54442d18p1, X_YES}, {"acos", acos, 2.0, QNAN, IV},
  {"acos", acos, 0.0, 0x1.921fb54442d18p0, X_YES},
  {"atan", atan, 0.0, 0.0, X_NO}, {"atan", atan, -0.0, -0.0, X_NO}, {"atan", atan, INF, 0x1.921fb54442d18p0, X_YES},
  {"atan", atan, -INF, -0x1.921fb54442d18p0, X_YES}, {"atan", atan, QNAN, QNAN, 0}, {"atan", atan, 1.0, 0x1.921fb54442d18p-1, X_YES},
  /* roots and rounding */
  {"sqrt", sqrt, -1.0, QNAN, IV}, {"sqrt", sqrt, -0.0, -0.0, X_NO}, {"sqrt", sqrt, INF, INF, X_NO},
  {"sqrt", sqrt, 4.0, 2.0, X_NO}, {"sqrt", sqrt, 2.0, 0x1.6a09e667f3bcdp0, X_YES},
  {"ceil", ceil, -0.5, -0.0, X_NO}, {"floor", floor, 0.5, 0.0, X_NO}, {"trunc", trunc, -1.5, -1.0, X_NO},
  {"round", round, 2.5, 3.0, X_NO}, {"round", round, -0.5, -1.0, X_NO}, {"round", round, 0.49999999999999994, 0.0, X_NO},
  {"rint", rint, 2.5, 2.0, X_YES}, {"nearbyint", nearbyint, 2.5, 2.0, X_NO}, {"nearbyint", nearbyint, -0.5, -0.0, X_NO},
  {"fabs", fabs, -0.0, 0.0, X_NO}, {"logb", logb, 0.0, -INF, DZ}, {"logb", logb, 0x1p-1074, -1074.0, X_NO},
  {"logb", logb, -INF, INF, X_NO}, {"significand", significand, 12.0, 1.5, X_NO},
  /* hyperbolic */
  {"sinh", sinh, 0.0, 0.0, X_NO}, {"sinh", sinh, -0.0, -0.0, X_NO}, {"sinh", sinh, INF, INF, X_NO},
  {"sinh", sinh, -INF, -INF, X_NO}, {"sinh", sinh, 711.0, INF, OF}, {"sinh", sinh, -711.0, -INF, OF},
  {"sinh", sinh, 710.0, 0x1.3e21a464507f9p+1023, X_YES}, {"sinh", sinh, 0x1p-1070, 0x1p-1070, UF},
  {"cosh", cosh, 0.0, 1.0, X_NO}, {"cosh", cosh, -INF, INF, X_NO}, {"cosh", cosh, QNAN, QNAN, 0},
  {"cosh", cosh, 711.0, INF, OF}, {"cosh", cosh, -710.0, 0x1.3e21a464507f9p+1023, X_YES},
  {"tanh", tanh, 0.0, 0.0, X_NO}, {"tanh", tanh, -0.0, -0.0, X_NO}, {"tanh", tanh, INF, 1.0, X_NO},
  {"tanh", tanh, -INF, -1.0, X_NO}, {"tanh", tanh, 30.0, 1.0, X_YES}, {"tanh", tanh, 0x1p-1070, 0x1p-1070, UF},
  {"asinh", asinh, -0.0, -0.0, X_NO}, {"asinh", asinh, -INF, -INF, X_NO}, {"asinh", asinh, QNAN, QNAN, 0},
  {"acosh", acosh, 1.0, 0.0, X_NO}, {"acosh", acosh, 0.5, QNAN, IV}, {"acosh", acosh, -INF, QNAN, IV},
  {"acosh", acosh, INF, INF, X_NO},
  {"atanh", atanh, 1.0, INF, DZ}, {"atanh", atanh, -1.0, -INF, DZ}, {"atanh", atanh, 2.0, QNAN, IV},
  {"atanh", atanh, -0.0, -0.0, X_NO}, {"atanh", atanh, 0x1p-1070, 0x1p-1070, UF},
  /* error function, gamma */
  {"erf", erf, 0.0, 0.0, X_NO}, {"erf", erf, -0.0, -0.0, X_NO}, {"erf", erf, INF, 1.0, X_NO},
  {"erf", erf, -INF, -1.0, X_NO}, {"erf", erf, 7.0, 1.0, X_YES}, {"erf", erf, QNAN, QNAN, 0},
  {"erfc", erfc, INF, 0.0, X_NO}, {"erfc", erfc, -INF, 2.0, X_NO}, {"erfc", erfc, 0.0, 1.0, X_NO},
  {"erfc", erfc, 30.0, 0.0, UF}, {"erfc", erfc, -7.0, 2.0, X_YES},
  {"lgamma", lgamma, 1.0, 0.0, 0}, {"lgamma", lgamma, 2.0, 0.0, 0}, {"lgamma", lgamma, 0.0, INF, DZ},
  {"lgamma", lgamma, -0.0, INF, DZ}, {"lgamma", lgamma, -2.0, INF, DZ}, {"lgamma", lgamma, INF, INF, X_NO},
  {"lgamma", lgamma, -INF, INF, X_NO}, {"lgamma", lgamma, 0x1p1023, INF, OF},
  {"tgamma", tgamma, 0.0, INF, DZ}, {"tgamma", tgamma, -0.0, -INF, DZ}, {"tgamma", tgamma, -1.0, QNAN, IV},
  {"tgamma", tgamma, -INF, QNAN, IV}, {"tgamma", tgamma, INF, INF, X_NO}, {"tgamma", tgamma, 172.0, INF, OF},
  {"tgamma", tgamma, 5.0, 24.0, 0}, {"tgamma", tgamma, 0.5, 0x1.c5bf891b4ef6bp0, X_YES},
  {"tgamma", tgamma, -190.5, -0.0, UF}, {"tgamma", tgamma, QNAN, QNAN, 0},
  /* Bessel */
  {"j0", j0, 0.0, 1.0, 0}, {"j0", j0, INF, 0.0, 0}, {"j0", j0, -INF, 0.0, 0}, {"j1", j1, -0.0, -0.0, 0},
  {"j1", j1, INF, 0.0, 0}, {"y0", y0, 0.0, -INF, DZ}, {"y0", y0, -1.0, QNAN, IV}, {"y0", y0, INF, 0.0, 0},
  {"y1", y1, 0.0, -INF, DZ}, {"y1", y1, -1.0, QNAN, IV}, {"y1", y1, 0x1p-1074, -INF, OF},
  /* roots */
  {"cbrt", cbrt, -27.0, -3.0, 0}, {"cbrt", cbrt, -0.0, -0.0, X_NO}, {"cbrt", cbrt, -INF, -INF, X_NO},
  {"cbrt", cbrt, 0x1p-1074, 0x1p-358, 0},
};

/* The long double counterpart of d1, declared apart since the function pointer and values have
   another type. */
struct l1 { const char *name; long double (*f)(long double); long double x, want; int exc; };

/* The precision asked for varies by function. sqrtl(2) must match the root to the full long
   double, while the value wanted for expl(1) is the double nearest to e, widened. sqrtl of the
   smallest subnormal, 0x1p-16494, is exactly 0x1p-8247, so inexact is forbidden there. */
static const struct l1 unaryl[] = {
  {"sqrtl", sqrtl, 2.0L, 1.41421356237309504880168872420969808L, X_YES}, {"sqrtl", sqrtl, -1.0L, __builtin_nanl(""), IV},
  {"sqrtl", sqrtl, -0.0L, -0.0L, X_NO}, {"sqrtl", sqrtl, 0x1p-16494L, 0x1p-8247L, X_NO},
  {"sinl", sinl, 0.0L, 0.0L, X_NO}, {"sinl", sinl, __builtin_infl(), __builtin_nanl(""), IV},
  {"cosl", cosl, 0.0L, 1.0L, X_NO}, {"tanl", tanl, -0.0L, -0.0L, X_NO},
  {"atanl", atanl, __builtin_infl(), 1.57079632679489661923132169163975144L, X_YES},
  {"asinl", asinl, 2.0L, __builtin_nanl(""), IV}, {"acosl", acosl, 1.0L, 0.0L, X_NO},
  {"atanhl", atanhl, 1.0L, __builtin_infl(), DZ}, {"atanhl", atanhl, 1.5L, __builtin_nanl(""), IV},
  {"cbrtl", cbrtl, -8.0L, -2.0L, 0}, {"exp2l", exp2l, 3.0L, 8.0L, 0}, {"exp2l", exp2l, 16384.0L, __builtin_infl(), OF},
  {"exp2l", exp2l, -16500.0L, 0.0L, UF}, {"exp2l", exp2l, -__builtin_infl(), 0.0L, X_NO},
  {"exp10l", exp10l, 4933.0L, __builtin_infl(), OF}, {"exp10l", exp10l, 0.0L, 1.0L, 0},
  {"expl", expl, 1.0L, 2.718281828459045090795598298427648842L, X_YES}, {"logl", logl, 0.0L, -__builtin_infl(), DZ},
  {"logl", logl, -1.0L, __builtin_nanl(""), IV}, {"ceill", ceill, -0.5L, -0.0L, X_NO}, {"floorl", floorl, 0.5L, 0.0L, X_NO},
  {"truncl", truncl, -1.5L, -1.0L, X_NO}, {"roundl", roundl, 2.5L, 3.0L, X_NO}, {"rintl", rintl, 2.5L, 2.0L, X_YES},
  {"nearbyintl", nearbyintl, 2.5L, 2.0L, X_NO}, {"logbl", logbl, 0.0L, -__builtin_infl(), DZ},
  {"fabsl", fabsl, -0.0L, 0.0L, X_NO}, {"tgammal", tgammal, 0.0L, __builtin_infl(), DZ},
};

/* Compares the 16 bytes as two 64-bit words. This fits a long double whose value fills all 16
   bytes; a format with padding would bring undefined bits into the comparison. */
static int same_l(long double a, long double b) {
  union { long double d; unsigned long u[2]; } x = {a}, y = {b};
  if (a != a && b != b) return 1;
  return x.u[0] == y.u[0] && x.u[1] == y.u[1];
}

static void run_l1(const struct l1 *t, int n) {
  int i;
  for (i = 0; i < n; i++) {
    union { long double d; unsigned long u[2]; } g, w;
    feclearexcept(FE_ALL_EXCEPT);
    g.d = t[i].f(t[i].x);
    int raised = fetestexcept(FE_ALL_EXCEPT);
    w.d = t[i].want;
    /* Only word 1 is printed, which on a little-endian machine holds the sign, the exponent and
       the top of the fraction. Two values that differ only in word 0 therefore look the same in
       the message. */
    if (!same_l(g.d, w.d)) bad_value(t[i].name, i, g.u[1], w.u[1]);
    check_exc(t[i].name, i, raised, t[i].exc);
  }
}

/* Some wanted values can be worked out by hand. remainder rounds the quotient to nearest even: 7/2
   = 3.5 goes to 4, leaving -1, while 5/2 = 2.5 goes to 2, leaving 1. The largest double is (2^53 -
   1) * 2^971; modulo 3 the factors are 1 and 2, so fmod by 3 gives 2. pow(2, -1075) lies halfway
   between 0 and the smallest subnormal and goes to the even one, 0. hypot of two 0x1p1023 must
   stay finite though the squares overflow. */
static const struct d2 binary[] = {
  {"pow", pow, -8.0, 1.0 / 3, QNAN, IV}, {"pow", pow, -2.0, 3.0, -8.0, 0}, {"pow", pow, QNAN, 0.0, 1.0, X_NO},
  {"pow", pow, QNAN, -0.0, 1.0, X_NO}, {"pow", pow, 1.0, QNAN, 1.0, X_NO}, {"pow", pow, -0.0, -3.0, -INF, DZ},
  {"pow", pow, 0.0, -3.0, INF, DZ}, {"pow", pow, -0.0, -2.0, INF, DZ}, {"pow", pow, -0.0, 3.0, -0.0, X_NO},
  {"pow", pow, -1.0, INF, 1.0, X_NO}, {"pow", pow, 0.5, INF, 0.0, X_NO}, {"pow", pow, 2.0, INF, INF, X_NO},
  {"pow", pow, 0.5, -INF, INF, X_NO}, {"pow", pow, -INF, 3.0, -INF, X_NO}, {"pow", pow, -INF, -3.0, -0.0, X_NO},
  {"pow", pow, 2.0, 1024.0, INF, OF}, {"pow", pow, 2.0, -1075.0, 0.0, UF}, {"pow", pow, -2.0, 1025.0, -INF, OF},
  {"pow", pow, 10.0, 2.0, 100.0, 0}, {"pow", pow, 2.0, 0.5, 0x1.6a09e667f3bcdp0, X_YES},
  {"pow", pow, 1e300, 1e300, INF, OF}, {"pow", pow, QNAN, 1.0, QNAN, 0},
  {"atan2", atan2, 0.0, -0.0, 0x1.921fb54442d18p1, X_YES}, {"atan2", atan2, -0.0, -0.0, -0x1.921fb54442d18p1, X_YES},
  {"atan2", atan2, 0.0, 0.0, 0.0, X_NO}, {"atan2", atan2, -0.0, 0.0, -0.0, X_NO}, {"atan2", atan2, 1.0, 0.0, 0x1.921fb54442d18p0, X_YES},
  {"atan2", atan2, INF, INF, 0x1.921fb54442d18p-1, X_YES}, {"atan2", atan2, INF, -INF, 0x1.2d97c7f3321d2p1, X_YES},
  {"atan2", atan2, 1.0, -INF, 0x1.921fb54442d18p1, X_YES}, {"atan2", atan2, -1.0, INF, -0.0, X_NO},
  {"atan2", atan2, QNAN, 1.0, QNAN, 0}, {"atan2", atan2, 0x1p-1074, 0x1p10, 0.0, UF},
  {"fmod", fmod, 5.5, 2.0, 1.5, X_NO}, {"fmod", fmod, -5.5, 2.0, -1.5, X_NO}, {"fmod", fmod, 1.0, 0.0, QNAN, IV},
  {"fmod", fmod, INF, 1.0, QNAN, IV}, {"fmod", fmod, 1.0, INF, 1.0, X_NO}, {"fmod", fmod, -0.0, 1.0, -0.0, X_NO},
  {"fmod", fmod, 0x1p1023, 0x1p-1074, 0.0, X_NO}, {"fmod", fmod, 0x1.fffffffffffffp1023, 3.0, 2.0, X_NO},
  {"remainder", remainder, 5.0, 2.0, 1.0, X_NO}, {"remainder", remainder, 7.0, 2.0, -1.0, X_NO},
  {"remainder", remainder, -7.0, 2.0, 1.0, X_NO}, {"remainder", remainder, 1.0, 0.0, QNAN, IV},
  {"remainder", remainder, INF, 2.0, QNAN, IV}, {"remainder", remainder, 3.0, INF, 3.0, X_NO},
  {"remainder", remainder, -4.0, 2.0, -0.0, X_NO}, {"drem", drem, 5.0, 2.0, 1.0, X_NO},
  {"fdim", fdim, 3.0, 1.0, 2.0, X_NO}, {"fdim", fdim, 1.0, 3.0, 0.0, X_NO}, {"fdim", fdim, QNAN, 1.0, QNAN, 0},
  {"fmax", fmax, QNAN, 1.0, 1.0, X_NO}, {"fmax", fmax, -0.0, 0.0, 0.0, X_NO}, {"fmin", fmin, 1.0, QNAN, 1.0, X_NO},
  {"fmin", fmin, -0.0, 0.0, -0.0, X_NO},
  {"nextafter", nextafter, 0.0, 1.0, 0x1p-1074, UF}, {"nextafter", nextafter, 0x1.fffffffffffffp1023, INF, INF, OF},
  {"nextafter", nextafter, 1.0, 2.0, 0x1.0000000000001p0, X_NO}, {"nextafter", nextafter, 1.0, 1.0, 1.0, X_NO},
  {"nextafter", nextafter, -0.0, 0.0, 0.0, X_NO}, {"nextafter", nextafter, QNAN, 1.0, QNAN, 0},
  {"copysign", copysign, 1.0, -0.0, -1.0, X_NO}, {"scalb", scalb, 1.0, 2.5, QNAN, IV}, {"scalb", scalb, 3.0, 2.0, 12.0, X_NO},
  {"hypot", hypot, INF, QNAN, INF, X_NO}, {"hypot", hypot, QNAN, -INF, INF, X_NO}, {"hypot", hypot, 3.0, 4.0, 5.0, X_NO},
  {"hypot", hypot, 0x1p1023, 0x1p1023, 0x1.6a09e667f3bcdp1023, X_YES}, {"hypot", hypot, 0x1p-1074, 0x1p-1074, 0x1p-1074, UF},
};

/* The limits are those of float even where the double function would return a finite value:
   expf(89) is about 4.5e38 and tgammaf(36) = 35! about 1e40, both above the float maximum of about
   3.4e38. exp2f(-149) is exactly the smallest subnormal and raises no underflow; exp2f(-150.5) is
   less than half of it and becomes 0. */
static const struct f1 unaryf[] = {
  {"expf", expf, -INFF, 0.0f, X_NO}, {"expf", expf, 89.0f, INFF, OF}, {"expf", expf, -104.0f, 0.0f, UF},
  {"expf", expf, 0.0f, 1.0f, X_NO}, {"expf", expf, QNANF, QNANF, 0},
  {"exp2f", exp2f, 128.0f, INFF, OF}, {"exp2f", exp2f, -149.0f, 0x1p-149f, 0}, {"exp2f", exp2f, -150.5f, 0.0f, UF},
  {"expm1f", expm1f, -INFF, -1.0f, X_NO}, {"expm1f", expm1f, 100.0f, INFF, OF},
  {"logf", logf, 1.0f, 0.0f, X_NO}, {"logf", logf, 0.0f, -INFF, DZ}, {"logf", logf, -1.0f, QNANF, IV},
  {"logf", logf, INFF, INFF, X_NO}, {"log2f", log2f, 0x1p-149f, -149.0f, 0}, {"log10f", log10f, 0.0f, -INFF, DZ},
  {"log1pf", log1pf, -1.0f, -INFF, DZ}, {"log1pf", log1pf, -2.0f, QNANF, IV},
  {"sinf", sinf, INFF, QNANF, IV}, {"sinf", sinf, -0.0f, -0.0f, X_NO}, {"cosf", cosf, 0.0f, 1.0f, X_NO},
  {"tanf", tanf, -INFF, QNANF, IV}, {"sinf", sinf, 0x1p120f, 0x1.82e346p-2f, X_YES},
  {"asinf", asinf, 2.0f, QNANF, IV}, {"acosf", acosf, 1.0f, 0.0f, X_NO}, {"atanf", atanf, INFF, 0x1.921fb6p0f, X_YES},
  {"sqrtf", sqrtf, -1.0f, QNANF, IV}, {"ceilf", ceilf, -0.5f, -0.0f, X_NO}, {"roundf", roundf, 0.5f, 1.0f, X_NO},
  {"nearbyintf", nearbyintf, 1.5f, 2.0f, X_NO}, {"rintf", rintf, 1.5f, 2.0f, X_YES},
  {"sinhf", sinhf, 90.0f, INFF, OF}, {"coshf", coshf, -INFF, INFF, X_NO}, {"tanhf", tanhf, -INFF, -1.0f, X_NO},
  {"asinhf", asinhf, -0.0f, -0.0f, X_NO}, {"acoshf", acoshf, 0.0f, QNANF, IV}, {"atanhf", atanhf, -1.0f, -INFF, DZ},
  {"erff", erff, INFF, 1.0f, X_NO}, {"erfcf", erfcf, -INFF, 2.0f, X_NO}, {"lgammaf", lgammaf, 0.0f, INFF, DZ},
  {"tgammaf", tgammaf, -1.0f, QNANF, IV}, {"tgammaf", tgammaf, 36.0f, INFF, OF}, {"cbrtf", cbrtf, -8.0f, -2.0f, 0},
  {"j0f", j0f, 0.0f, 1.0f, 0}, {"y0f", y0f, 0.0f, -INFF, DZ}, {"y1f", y1f, -1.0f, QNANF, IV},
};

/* powf(2, -150) is exactly half the smallest float subnormal, a tie that goes to the even
   neighbour, 0. powf(-2, 129) checks that an odd exponent keeps the sign through overflow. */
static const struct f2 binaryf[] = {
  {"powf", powf, -8.0f, 1.0f / 3, QNANF, IV}, {"powf", powf, -2.0f, 3.0f, -8.0f, X_NO}, {"powf", powf, QNANF, 0.0f, 1.0f, X_NO},
  {"powf", powf, 1.0f, QNANF, 1.0f, X_NO}, {"powf", powf, -0.0f, -3.0f, -INFF, DZ}, {"powf", powf, 2.0f, 128.0f, INFF, OF},
  {"powf", powf, 2.0f, -150.0f, 0.0f, UF}, {"powf", powf, -2.0f, 129.0f, -INFF, OF},
  {"atan2f", atan2f, 0.0f, -0.0f, 0x1.921fb6p1f, X_YES}, {"fmodf", fmodf, 5.5f, 2.0f, 1.5f, X_NO},
  {"remainderf", remainderf, 7.0f, 2.0f, -1.0f, X_NO}, {"hypotf", hypotf, 3.0f, 4.0f, 5.0f, X_NO},
};

/* Checks functions that do not fit the tables because they return a second result through a
   pointer or take an integer or mixed-type argument. Except for ilogb(0), only values are tested
   here, not flags. */
static void frexp_family(void) {
  int e;
  KT_CHECK(frexp(8.0, &e) == 0.5 && e == 4);
  /* The fraction must lie in [0.5, 1) even for a subnormal: 2^-1074 = 0.5 * 2^-1073. The exponent
     field of a subnormal is zero, so it cannot be used directly. */
  KT_CHECK(frexp(0x1p-1074, &e) == 0.5 && e == -1073);
  KT_CHECK(frexp(-0.0, &e) == 0 && signbit(frexp(-0.0, &e)) && e == 0);
  KT_CHECK(frexpf(0x1p-149f, &e) == 0.5f && e == -148);
  KT_CHECK(frexpl(0x1p-16494L, &e) == 0.5L && e == -16493);
  KT_CHECK(frexpl(-12.0L, &e) == -0.75L && e == 4);
  KT_CHECK_EQ(ilogb(0x1p-1074), -1074);
  KT_CHECK_EQ(ilogbl(0x1p16383L), 16383);
  KT_CHECK_EQ(ilogbf(1.0f), 0);
  /* Clears what earlier calls left behind, so the invalid flag tested below can come only from
     ilogb(0). */
  feclearexcept(FE_ALL_EXCEPT);
  KT_CHECK_EQ(ilogb(0.0), FP_ILOGB0);
  KT_CHECK(fetestexcept(FE_INVALID));
  KT_CHECK_EQ(ilogb(INF), 2147483647);
  KT_CHECK_EQ(ilogb(QNAN), FP_ILOGBNAN);
  KT_CHECK(ldexp(1.0, -1075) == 0 && ldexp(1.0, 1024) == INF);
  /* -1074 + 2097 = 1023. The factor 2^2097 is itself no finite double, so the scaling cannot be a
     single multiplication by a power of two. */
  KT_CHECK(scalbn(0x1p-1074, 2097) == 0x1p1023);
  KT_CHECK(scalbn(0x1p1023, -2097) == 0x1p-1074);
  KT_CHECK(scalbn(0x1.8p-1022, -1) == 0x1.8p-1023);
  /* scalbn rounds once: 3 * 2^-1076 = 0.75 * 2^-1074 rounds up to the smallest subnormal */
  KT_CHECK(scalbn(3.0, -1076) == 0x1p-1074);
  /* 1L << 40 does not fit an int: cut to 32 bits it would be 0 and the result 1.0, so the count
     has to be limited before it is narrowed. */
  KT_CHECK(scalbln(1.0, 1L << 40) == INF && scalbln(1.0, -(1L << 40)) == 0);
  KT_CHECK(scalbnf(1.0f, -149) == 0x1p-149f && scalbnf(0x1p127f, -276) == 0x1p-149f);
  KT_CHECK(scalbnl(1.0L, -16494) == 0x1p-16494L && scalbnl(1.0L, 16384) == __builtin_infl());
  KT_CHECK(ldexpl(3.0L, 2) == 12.0L);
  {
    double ip;
    KT_CHECK(modf(-3.75, &ip) == -0.75 && ip == -3.0);
    /* An infinity has no fraction: the integral part takes the infinity and the return value is
       zero, not the NaN that x - ip would give. */
    KT_CHECK(modf(INF, &ip) == 0 && ip == INF);
    float fp;
    KT_CHECK(modff(2.5f, &fp) == 0.5f && fp == 2.0f);
    long double lp;
    /* 1e30 is an integer that long double holds exactly, so the fraction is zero, and it must
       carry the argument's minus sign. */
    KT_CHECK(modfl(-1e30L, &lp) == 0 && signbit(modfl(-1e30L, &lp)) && lp == -1e30L);
    KT_CHECK(modfl(12.375L, &lp) == 0.375L && lp == 12.0L);
  }
  {
    int q;
    /* 29/3 = 9.67 rounds to 10, so the remainder is 29 - 30 = -1. C promises only the low three
       bits of the quotient and its sign, hence the mask: 10 & 7 = 2. */
    KT_CHECK(remquo(29.0, 3.0, &q) == -1.0 && (q & 7) == 2);
    KT_CHECK(remquo(-29.0, 3.0, &q) == 1.0 && q < 0 && (-q & 7) == 2);
    KT_CHECK(remquol(29.0L, 3.0L, &q) == -1.0L && (q & 7) == 2);
    KT_CHECK(remquof(29.0f, -3.0f, &q) == -1.0f && q < 0);
    KT_CHECK(fmodl(5.5L, 2.0L) == 1.5L && remainderl(7.0L, 2.0L) == -1.0L);
    /* 2 is -1 modulo 3, so an even power of it leaves 1. The huge exponent gap shows that the
       reduction stays exact, which a rounded quotient would not allow. */
    KT_CHECK(fmodl(0x1p16000L, 3.0L) == 1.0L);
  }
  KT_CHECK(isnan(nan("")) && isnan(nanf("1")) && isnan(nanl("0x10")));
  {
    union { double d; unsigned long u; } v = {nan("0x5")};
    /* The string's number lands in the low fraction bits, while the top fraction bit stays set to
       keep the NaN quiet. */
    KT_CHECK_EQ(v.u, 0x7ff8000000000005UL);
  }
  KT_CHECK(nexttoward(1.0, 2.0L) == 0x1.0000000000001p0);
  /* The direction must be compared as long double. Rounded to float, 1 + 2^-100 becomes 1.0f,
     equal to the start, and the result would not move. */
  KT_CHECK(nexttowardf(1.0f, 1.0L + 0x1p-100L) == 0x1.000002p0f);
  KT_CHECK(nextafterl(1.0L, 2.0L) == 1.0L + 0x1p-112L);
  KT_CHECK(nextafterf(0.0f, -1.0f) == -0x1p-149f);
  KT_CHECK(copysignl(2.0L, -1.0L) == -2.0L && fabsl(-3.0L) == 3.0L);
  KT_CHECK(fmaxl(1.0L, 2.0L) == 2.0L && fminl(__builtin_nanl(""), 2.0L) == 2.0L && fdiml(5.0L, 3.0L) == 2.0L);
}

/* Tests the type-generic macros as well as the underlying functions such as __fpclassifyl. The
   subnormals are the smallest of their type, so converting one to a narrower type first would turn
   it into zero and change its class. */
static void classification(void) {
  volatile double z = 0.0, sub = 0x1p-1074, n = 1.0, i = INF, q = QNAN;
  volatile float fz = 0.0f, fsub = 0x1p-149f;
  volatile long double lsub = 0x1p-16494L, ln = 1.0L;
  KT_CHECK_EQ(fpclassify(z), FP_ZERO);
  KT_CHECK_EQ(fpclassify(sub), FP_SUBNORMAL);
  KT_CHECK_EQ(fpclassify(n), FP_NORMAL);
  KT_CHECK_EQ(fpclassify(i), FP_INFINITE);
  KT_CHECK_EQ(fpclassify(q), FP_NAN);
  KT_CHECK_EQ(fpclassify(fsub), FP_SUBNORMAL);
  KT_CHECK_EQ(fpclassify(fz), FP_ZERO);
  KT_CHECK_EQ(fpclassify(lsub), FP_SUBNORMAL);
  KT_CHECK_EQ(fpclassify(ln), FP_NORMAL);
  KT_CHECK_EQ(__fpclassify(0x1p-1074), FP_SUBNORMAL);
  KT_CHECK_EQ(__fpclassifyf(INFF), FP_INFINITE);
  KT_CHECK_EQ(__fpclassifyl(0x1p-16494L), FP_SUBNORMAL);
  KT_CHECK_EQ(__fpclassifyl(__builtin_nanl("")), FP_NAN);
  KT_CHECK(__signbit(-0.0) && !__signbit(0.0) && __signbitf(-QNANF) && __signbitl(-0.0L));
  KT_CHECK(finite(1.0) && !finite(INF) && !finitef(QNANF));
  KT_CHECK(isnan(q) && !isnan(i) && isinf(i) && isinf(-i) && !isinf(n) && isfinite(sub) && isnormal(n) && !isnormal(sub));
  KT_CHECK(signbit(-z) && !signbit(z) && signbit((float)-1) && signbit(-ln));
  /* With a NaN each ordered comparison is false and only isunordered is true; islessgreater(q, q)
     is therefore 0 although q != q holds. */
  KT_CHECK(isunordered(q, n) && !isless(q, n) && isless(z, n) && islessgreater(z, n) && !islessgreater(q, q));
  /* the classification functions raise nothing, even for a signalling NaN */
  {
    /* A signalling NaN has all exponent bits set, the top fraction bit clear and a nonzero
       fraction. The last 1 matters: without it the pattern would be infinity. */
    union { double d; unsigned long u; } s = {.u = 0x7ff0000000000001UL};
    volatile double sn = s.d;
    feclearexcept(FE_ALL_EXCEPT);
    /* The functions have to look at the bits: a test such as x != x would raise invalid on a
       signalling NaN and fail the next check. */
    KT_CHECK(__fpclassify(sn) == FP_NAN && !__signbit(sn));
    KT_CHECK_EQ(fetestexcept(FE_ALL_EXCEPT), 0);
  }
}

/* Runs the tables first, then the checks that need extra state or several functions at once.
   Failures accumulate until kt_finish, so one run reports on all groups. */
int main(void) {
  run_d1(unary, N(unary));
  run_d2(binary, N(binary));
  run_f1(unaryf, N(unaryf));
  run_f2(binaryf, N(binaryf));
  run_l1(unaryl, N(unaryl));
  {
    int sg;
    (void)lgamma(-0.5);
    /* lgamma returns the logarithm of |gamma| and leaves the sign in the global signgam.
       Gamma(-0.5) is about -3.54 and gamma(-1.5) about 2.36, so the sign must flip between the
       calls; each check has to follow its own call. */
    KT_CHECK_EQ(signgam, -1);
    (void)lgamma(-1.5);
    KT_CHECK_EQ(signgam, 1);
    /* Gamma(-2.5) is about -0.945; its magnitude is below 1, so the logarithm is negative too. The
       _r form returns the sign through sg. */
    KT_CHECK(lgamma_r(-2.5, &sg) < 0 && sg == -1);
    KT_CHECK(lgammaf_r(-0.5f, &sg) > 0 && sg == -1);
    /* volatile: the compiler would fold calls with constant arguments itself */
    volatile double three = 3.0, half = 0.5, two = 2.0;
    volatile long double threel = 3.0L, halfl = 0.5L, twol = 2.0L;
    /* Equality with the widened double result fixes the precision: a more exact lgammal_r would
       fail here, and the same holds for expl and powl below. */
    KT_CHECK(lgammal_r(threel, &sg) == (long double)lgamma(three) && sg == 1);
    /* For an odd order, J of order -n equals minus J of order n, hence the minus sign for jn(-1). */
    KT_CHECK(jn(0, 1.5) == j0(1.5) && jn(1, 1.5) == j1(1.5) && jn(-1, 1.5) == -j1(1.5));
    KT_CHECK(yn(1, 1.5) == y1(1.5) && yn(2, 0.0) == -INF);
    KT_CHECK(jnf(2, 0.0f) == 0.0f && ynf(0, 1.0f) == y0f(1.0f));
    KT_CHECK(expl(halfl) == (long double)exp(half) && powl(twol, halfl) == (long double)pow(two, half));
  }
  frexp_family();
  classification();
  /* Errors are reported through the exception flags alone, without errno, which is why the tables
     carry flags and no errno values. */
  KT_CHECK(math_errhandling == MATH_ERREXCEPT);
  return kt_finish();
}
