/* The Bessel functions at and next to their zeros against values from MPFR (bessel_reference.h,
 * made by tools/gen-bessel-tables.py): j0, j1, y0, y1 within 2 ulp at the doubles nearest to their
 * first 100 zeros and within 1 ulp at 2^-20 (relative) beside them; jn and yn at orders 2 to 50
 * within 4 ulp between 2^-30 and 2^-8 (relative) of their first three zeros. The float forms are
 * the double results rounded once. */
#include <math.h>
#include <stdio.h>

#include "bessel_reference.h"
#include "ktest.h"

/* |y - (hi + lo)| in ulps of hi. */
static double ulps(double y, const struct bessel_reference *r) {
  double d = fabs((y - r->hi) - r->lo);
  return d / ldexp(1.0, ilogb(r->hi) - 52);
}

static double worst;

static void check(const char *name, double y, const struct bessel_reference *r, double goal) {
  double e = ulps(y, r);
  if (e > worst) worst = e;
  if (!(e <= goal)) {
    printf("%s(%d, %a) = %a: %.3f ulp against %a + %a\n", name, r->n, r->x, y, e, r->hi, r->lo);
    KT_CHECK(e <= goal);
  }
}

#define COUNT(a) (sizeof a / sizeof a[0])

int main(void) {
  unsigned i;
  for (i = 0; i < COUNT(j0_reference); i++) {
    /* entries come in threes: the double nearest to the zero, then 2^-20 below and above */
    double goal = i % 3 == 0 ? 2.0 : 1.0;
    check("j0", j0(j0_reference[i].x), &j0_reference[i], goal);
    check("j0", j0(-j0_reference[i].x), &j0_reference[i], goal);
    check("j1", j1(j1_reference[i].x), &j1_reference[i], goal);
    check("y0", y0(y0_reference[i].x), &y0_reference[i], goal);
    check("y1", y1(y1_reference[i].x), &y1_reference[i], goal);
    check("jn", jn(0, j0_reference[i].x), &j0_reference[i], goal);
    check("yn", yn(1, y1_reference[i].x), &y1_reference[i], goal);
  }
  for (i = 0; i < COUNT(jn_reference); i++) check("jn", jn(jn_reference[i].n, jn_reference[i].x), &jn_reference[i], 4.0);
  for (i = 0; i < COUNT(yn_reference); i++) check("yn", yn(yn_reference[i].n, yn_reference[i].x), &yn_reference[i], 4.0);

  /* float forms: the double function at the float argument, rounded once */
  for (i = 0; i < COUNT(j0_reference); i += 7) {
    volatile float x = (float)j0_reference[i].x, xy = (float)y0_reference[i].x;
    KT_CHECK(j0f(x) == (float)j0(x) && j1f(x) == (float)j1(x) && jnf(5, x) == (float)jn(5, x));
    KT_CHECK(y0f(xy) == (float)y0(xy) && y1f(xy) == (float)y1(xy) && ynf(5, xy) == (float)yn(5, xy));
  }
  printf("largest error %.3f ulp\n", worst);
  return kt_finish();
}
