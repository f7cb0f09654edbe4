/* complex.h: values, identities with the real functions, and the special values of the
 * principal branches. */
#include <complex.h>
#include <fenv.h>
#include <math.h>

#include "ktest.h"

/* Checks complex functions against known values, mostly by comparing both parts of a result
   through near or with an exact test that includes the sign of zero. near lets two NaNs match,
   accepts equal values before subtracting, and otherwise allows an error relative to the expected
   b. That scale has a floor of 1e-300, so an expected zero leaves practically no room: the result
   must be zero itself. Infinite and NaN results are mostly tested by class instead. */
static int near(double a, double b, double tol) {
  if (a != a || b != b) return a != a && b != b;
  if (a == b) return 1;
  return __builtin_fabs(a - b) <= tol * (__builtin_fabs(b) > 1e-300 ? __builtin_fabs(b) : 1e-300);
}
#define NEAR_C(z, re, im, tol) KT_CHECK(near(creal(z), re, tol) && near(cimag(z), im, tol))
/* == treats 0.0 and -0.0 as equal, so the signbit comparisons are what tell the two sides of a
   branch cut apart. */
#define EXACT_C(z, re, im) KT_CHECK(creal(z) == (re) && cimag(z) == (im) && signbit(creal(z)) == signbit(re) && signbit(cimag(z)) == signbit(im))

int main(void) {
  const double pi = 3.14159265358979323846, e1 = 2.71828182845904523536;
  /* Volatile keeps the compiler from folding the calls at the poles; clog must raise its flag at
     run time. */
  volatile double zero = 0.0, one = 1.0;
  double complex z;

  NEAR_C(cexp(CMPLX(1, 0)), e1, 0, 0);
  /* The double pi falls short of the real one by about 1.22e-16, and the sine of that gap is the
     imaginary part expected here. */
  NEAR_C(cexp(CMPLX(0, pi)), -1, 1.2246467991473532e-16, 1e-15);
  NEAR_C(cexp(CMPLX(1, 2)), e1 * cos(2.0), e1 * sin(2.0), 1e-15);
  EXACT_C(cexp(CMPLX(-INFINITY, 1)), 0.0, 0.0);
  z = cexp(CMPLX(INFINITY, 0));
  KT_CHECK(isinf(creal(z)) && cimag(z) == 0);
  NEAR_C(cexp(CMPLX(710, 0.5)), exp(709.0) * 2.718281828459045 * cos(0.5), exp(709.0) * 2.718281828459045 * sin(0.5), 1e-14);

  NEAR_C(clog(CMPLX(-1, 0)), 0, pi, 1e-16);
  /* The sign of the zero imaginary part picks the side of the cut: +0 gives pi, -0 gives -pi. */
  NEAR_C(clog(CMPLX(-1, -0.0)), 0, -pi, 1e-16);
  NEAR_C(clog(CMPLX(0, 1)), 0, pi / 2, 1e-16);
  NEAR_C(clog(CMPLX(3, 4)), log(5.0), atan2(4.0, 3.0), 1e-15);
  /* near 1 the real part comes from log1p: (1 + 1e-10 rounded)^2 + 1e-20 */
  NEAR_C(clog(CMPLX(1 + 1e-10, 1e-10)), 1.000000082740371e-10, 9.999999999e-11, 1e-12);
  feclearexcept(FE_ALL_EXCEPT);
  z = clog(CMPLX(zero, 0));
  KT_CHECK(isinf(creal(z)) && creal(z) < 0 && cimag(z) == 0 && fetestexcept(FE_DIVBYZERO));
  z = clog(CMPLX(-INFINITY, NAN));
  KT_CHECK(isinf(creal(z)) && isnan(cimag(z)));

  EXACT_C(csqrt(CMPLX(-4, 0)), 0.0, 2.0);
  EXACT_C(csqrt(CMPLX(-4, -0.0)), 0.0, -2.0);
  EXACT_C(csqrt(CMPLX(3, 4)), 2.0, 1.0);
  EXACT_C(csqrt(CMPLX(0, -0.0)), 0.0, -0.0);
  z = csqrt(CMPLX(NAN, INFINITY));
  KT_CHECK(isinf(creal(z)) && isinf(cimag(z)));
  /* The modulus is about 1.41e308; adding the real part to it would pass the double range, though
     the root is only about 1.1e154. */
  NEAR_C(csqrt(CMPLX(1e308, 1e308)), 1.0986841134678100e154, 4.5508986056222734e153, 1e-15);

  NEAR_C(cpow(CMPLX(2, 0), CMPLX(3, 0)), 8, 0, 1e-15);
  NEAR_C(cpow(CMPLX(0, 1), CMPLX(2, 0)), -1, 0, 1e-15);

  EXACT_C(csin(CMPLX(0.5, 0)), sin(0.5), 0.0);
  EXACT_C(ccos(CMPLX(0.5, 0)), cos(0.5), -0.0);
  NEAR_C(csin(CMPLX(1, 1)), sin(1.0) * cosh(1.0), cos(1.0) * sinh(1.0), 1e-15);
  NEAR_C(ccos(CMPLX(1, 1)), cos(1.0) * cosh(1.0), -sin(1.0) * sinh(1.0), 1e-15);
  NEAR_C(ctan(CMPLX(1, 1)), 0.27175258531951172, 1.0839233273386946, 1e-15);
  NEAR_C(ctanh(CMPLX(1, 1)), 1.0839233273386946, 0.27175258531951172, 1e-15);
  /* For large x the imaginary part nears sin(y)cos(y) / sinh(x)^2, and sinh(30)^2 is about exp(60)
     / 4. */
  NEAR_C(ctanh(CMPLX(30, 1)), 1.0, 4 * sin(1.0) * cos(1.0) * exp(-60.0), 1e-14);
  /* The zero takes the sign of sin(2y): sin(4) is negative, hence -0.0. */
  EXACT_C(ctanh(CMPLX(INFINITY, 2)), 1.0, -0.0);
  NEAR_C(csinh(CMPLX(1, 2)), sinh(1.0) * cos(2.0), cosh(1.0) * sin(2.0), 1e-15);
  NEAR_C(ccosh(CMPLX(1, 2)), cosh(1.0) * cos(2.0), sinh(1.0) * sin(2.0), 1e-15);

  NEAR_C(casin(CMPLX(0.5, 0)), asin(0.5), 0, 1e-15);
  NEAR_C(casin(CMPLX(2, 0)), pi / 2, 1.3169578969248166, 1e-15);
  NEAR_C(casin(CMPLX(2, -0.0)), pi / 2, -1.3169578969248166, 1e-15);
  NEAR_C(cacos(CMPLX(0, 0)), pi / 2, -0.0, 1e-16);
  NEAR_C(cacos(CMPLX(2, 0)), 0, -1.3169578969248166, 1e-15);
  NEAR_C(cacos(CMPLX(-1, 0)), pi, 0, 1e-15);
  NEAR_C(catan(CMPLX(1, 0)), pi / 4, 0, 1e-15);
  NEAR_C(catan(CMPLX(1, 2)), 1.3389725222944935, 0.40235947810852507, 1e-15);
  NEAR_C(casinh(CMPLX(1, 2)), 1.4693517443681852, 1.0634400235777521, 1e-15);
  NEAR_C(cacosh(CMPLX(1, 2)), 1.5285709194809982, 1.1437177404024204, 1e-15);
  NEAR_C(cacosh(CMPLX(1, 0)), 0, 0, 1e-15);
  NEAR_C(catanh(CMPLX(0.5, 0)), atanh(0.5), 0, 1e-15);
  NEAR_C(catanh(CMPLX(1, 2)), 0.17328679513998632, 1.1780972450961724, 1e-15);
  z = catanh(CMPLX(one, 0));
  KT_CHECK(isinf(creal(z)));

  KT_CHECK(cabs(CMPLX(3, 4)) == 5 && carg(CMPLX(-1, 0)) == pi && creal(conj(CMPLX(1, 2))) == 1 && cimag(conj(CMPLX(1, 2))) == -2);
  EXACT_C(cproj(CMPLX(INFINITY, -1)), INFINITY, -0.0);
  EXACT_C(cproj(CMPLX(1, 2)), 1.0, 2.0);

  /* float and long double forms */
  {
    float complex f = cexpf(CMPLXF(1, 0));
    KT_CHECK(crealf(f) == expf(1.0f));
    f = csqrtf(CMPLXF(-4, 0));
    KT_CHECK(crealf(f) == 0 && cimagf(f) == 2);
    KT_CHECK(cabsf(CMPLXF(3, 4)) == 5);
    long double complex l = csqrtl(CMPLXL(-4, 0));
    KT_CHECK(creall(l) == 0 && cimagl(l) == 2);
    l = clogl(CMPLXL(-1, 0));
    KT_CHECK(__builtin_fabsl(cimagl(l) - 3.14159265358979323846264338327950288L) < 1e-32L);
    l = csinl(CMPLXL(0.5L, 0));
    KT_CHECK(creall(l) == sinl(0.5L));
    /* The double nearest to pi/2 lies just below this literal, so a result rounded to double would
       fail. */
    KT_CHECK(cabsl(CMPLXL(3, 4)) == 5 && cargl(CMPLXL(0, 1)) > 1.5707963267948966L);
    l = cpowl(CMPLXL(2, 0), CMPLXL(10, 0));
    KT_CHECK(__builtin_fabsl(creall(l) - 1024) < 1e-12L);
    l = catanl(CMPLXL(1, 0));
    KT_CHECK(__builtin_fabsl(creall(l) - 0.785398163397448309615660845819875721L) < 1e-32L);
    f = casinhf(CMPLXF(1, 2));
    KT_CHECK(near(crealf(f), 1.4693517443681852, 1e-6));
  }
  return kt_finish();
}
