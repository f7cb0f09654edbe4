/* tgmath.h selects the function by the argument types. */
#include <tgmath.h>

#include "ktest.h"

/* Maps the type of a tgmath.h call to a number, so the checks can compare which function was
   selected; a few value checks follow. _Generic does not evaluate its operand, so these calls
   never run. */
#define TYPE_ID(x) _Generic((x), float: 1, double: 2, long double: 3, float complex: 4, double complex: 5, \
                            long double complex: 6, default: 0)

int main(void) {
  float f = 0.5f;
  double d = 0.5;
  long double l = 0.5L;
  float complex fc = 0.5f;
  double complex dc = 0.5;
  int e;
  KT_CHECK_EQ(TYPE_ID(sin(f)), 1);
  KT_CHECK_EQ(TYPE_ID(sin(d)), 2);
  KT_CHECK_EQ(TYPE_ID(sin(l)), 3);
  KT_CHECK_EQ(TYPE_ID(sin(fc)), 4);
  KT_CHECK_EQ(TYPE_ID(sin(dc)), 5);
  KT_CHECK_EQ(TYPE_ID(sin(1)), 2); /* integers count as double */
  KT_CHECK_EQ(TYPE_ID(pow(f, d)), 2);
  KT_CHECK_EQ(TYPE_ID(pow(f, l)), 3);
  KT_CHECK_EQ(TYPE_ID(pow(dc, f)), 5);
  KT_CHECK_EQ(TYPE_ID(atan2(f, f)), 1);
  /* The absolute value of a complex argument is real, hence double. */
  KT_CHECK_EQ(TYPE_ID(fabs(dc)), 2);
  KT_CHECK_EQ(TYPE_ID(ldexp(l, 3)), 3);
  KT_CHECK_EQ(TYPE_ID(frexp(f, &e)), 1);
  /* The second parameter is long double in each variant, so only the first selects. */
  KT_CHECK_EQ(TYPE_ID(nexttoward(f, l)), 1);
  KT_CHECK_EQ(TYPE_ID(fma(f, f, l)), 3);
  KT_CHECK_EQ(TYPE_ID(creal(dc)), 2);
  KT_CHECK(sin(f) == sinf(0.5f) && sin(l) == sinl(0.5L) && exp(d) == exp(0.5));
  KT_CHECK(fabs(-2.5f) == 2.5f && cabs(dc) == 0.5 && fabs(fc) == 0.5f);
  /* 8 is 0.5 * 2^4; e is first set here, before && reads it. */
  KT_CHECK(ldexp(l, 3) == 4.0L && frexp(8.0f, &e) == 0.5f && e == 4);
  KT_CHECK(sqrt(cexp(0 * dc)) == 1);
  return kt_finish();
}
