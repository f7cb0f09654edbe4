/* The traditional extras and the combined functions: sincos agrees with sin and cos in the three
 * precisions, pow10 is exp10, drem is remainder, significand and scalb, scalbln, nexttoward. */
#define _GNU_SOURCE
#include <math.h>

#include "ktest.h"

/* Compares results with ==, so no tolerance is allowed. The first block runs sincos in each
   precision against separate sin and cos calls on signed zeros, a subnormal and huge values; the
   second checks calls whose exact results are known. The exit status comes from kt_finish. */
int main(void) {
  static const double args[] = {0.0, -0.0, 0x1p-1070, 0.5, -0.7853981633974483, 1.0, 2.5, -3.9, 100.0,
                                1e6, 0x1p40, -0x1p100, 0x1p1000, 1e308};
  unsigned i;
  for (i = 0; i < sizeof args / sizeof args[0]; i++) {
    /* Reading x through volatile makes each call load its argument at run time, so the compiler
       cannot fold the results into constants. */
    volatile double x = args[i];
    double s, c;
    float sf, cf;
    long double sl, cl;
    sincos(x, &s, &c);
    KT_CHECK(s == sin(x) && c == cos(x));
    sincosf((float)x, &sf, &cf);
    /* As floats, 2^1000 and 1e308 become infinity, for which sinf and cosf give NaN; NaN never
       equals itself, hence the isnan arms. */
    KT_CHECK((sf == sinf((float)x) || (isnan(sf) && isnan(sinf((float)x)))) && (cf == cosf((float)x) || isnan(cf)));
    sincosl((long double)x, &sl, &cl);
    KT_CHECK(sl == sinl((long double)x) && cl == cosl((long double)x));
  }
  {
    volatile double three = 3.0, half = 0.5;
    volatile float threef = 3.0f;
    volatile long double threel = 3.0L;
    KT_CHECK(pow10(three) == exp10(three) && exp10(three) == 1000.0);
    KT_CHECK(pow10f(threef) == exp10f(threef) && exp10f(threef) == 1000.0f);
    KT_CHECK(pow10l(threel) == exp10l(threel) && exp10l(threel) == 1000.0L);
    KT_CHECK(drem(7.0, 2.0) == remainder(7.0, 2.0) && dremf(7.0f, 2.0f) == -1.0f);
    KT_CHECK(significand(0x1.8p-1070) == 1.5 && significandf(-48.0f) == -1.5f);
    KT_CHECK(scalb(half, 3.0) == 4.0 && scalbf(3.0f, -1.0f) == 1.5f && isnan(scalb(1.0, half)));
    KT_CHECK(scalb(1.0, INFINITY) == INFINITY && scalb(1.0, -INFINITY) == 0.0);
    /* 2^-150 is half the smallest float subnormal, 2^-149, and the tie rounds to the even
       neighbour, zero. */
    KT_CHECK(scalblnl(1.0L, 16383L) == 0x1p16383L && scalblnf(1.0f, -150L) == 0.0f);
    KT_CHECK(nexttoward(0.0, -1.0L) == -0x1p-1074 && nexttowardl(1.0L, 0.0L) == 1.0L - 0x1p-113L);
    KT_CHECK(finitef(1.0f) && !finite(NAN) && ldexpf(1.0f, 127) == 0x1p127f);
    KT_CHECK(hypotl(3.0L, 4.0L) == 5.0L && cbrtl(27.0L) == 3.0L && cbrtf(-27.0f) == -3.0f);
    KT_CHECK(fmal(2.0L, 3.0L, 1.0L) == 7.0L && sqrtl(16.0L) == 4.0L);
    KT_CHECK(atan2l(1.0L, 1.0L) == 0.785398163397448309615660845819875721L);
    KT_CHECK(exp2l(-16494.0L) == 0x1p-16494L && exp2l(0.5L) == 1.41421356237309504880168872420969808L);
  }
  return kt_finish();
}
