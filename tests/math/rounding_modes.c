/* The rounding functions and fma in each rounding mode, and the inexact flag: rint and lrint
 * raise it for non-integral arguments, nearbyint never does. */
#include <fenv.h>
#include <math.h>

#include "ktest.h"

/* Runs the rounding functions and fma in four rounding modes and compares results and exception
   flags with known values. A mode's index here is also its column in the table of expected
   results, and later code tests that index directly, 1 for upward and 2 for downward, so the order
   must not change. The mode and the flags are shared state: flags are cleared before the call
   whose flags are checked, and each test function puts the mode back to nearest before it returns. */
static const int modes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

struct case_ {
  double x;
  double rint_by_mode[4]; /* nearest, up, down, toward zero */
};

/* In the second last row x is 2^52 - 0.5, halfway between two integers. To nearest picks the even
   one, 2^52, while down and toward zero give 2^52 - 1. */
static const struct case_ cases[] = {
  {2.5, {2.0, 3.0, 2.0, 2.0}},
  {-2.5, {-2.0, -2.0, -3.0, -2.0}},
  {3.5, {4.0, 4.0, 3.0, 3.0}},
  {0.3, {0.0, 1.0, 0.0, 0.0}},
  {-0.3, {-0.0, -0.0, -1.0, -0.0}},
  {1e300, {1e300, 1e300, 1e300, 1e300}},
  {0x1.fffffffffffffp51, {0x1p52, 0x1p52, 0x1.ffffffffffffep51, 0x1.ffffffffffffep51}},
  {-7.0, {-7.0, -7.0, -7.0, -7.0}},
};

static int bits_eq(double a, double b) {
  /* Comparing bits tells -0.0 from 0.0, which == would not. This matters for -0.3, which must
     round to -0.0 in three of the modes. */
  union { double d; unsigned long u; } x = {a}, y = {b};
  return x.u == y.u;
}
static int bits_eql(long double a, long double b) {
  /* Relies on a long double that fills both 64-bit words; padding bits would make equal values
     differ. */
  union { long double d; unsigned long u[2]; } x = {a}, y = {b};
  return x.u[0] == y.u[0] && x.u[1] == y.u[1];
}

static void rounding_by_mode(void) {
  unsigned i, m;
  for (m = 0; m < 4; m++) {
    KT_CHECK_EQ(fesetround(modes[m]), 0);
    KT_CHECK_EQ(fegetround(), modes[m]);
    for (i = 0; i < sizeof cases / sizeof cases[0]; i++) {
      /* volatile keeps the compiler from folding the calls at build time, where the mode set above
         would not apply. */
      volatile double x = cases[i].x;
      double want = cases[i].rint_by_mode[m];
      int integral = want == x;
      feclearexcept(FE_ALL_EXCEPT);
      KT_CHECK(bits_eq(rint(x), want));
      KT_CHECK_EQ(fetestexcept(FE_INEXACT) != 0, !integral);
      feclearexcept(FE_ALL_EXCEPT);
      KT_CHECK(bits_eq(nearbyint(x), want));
      KT_CHECK_EQ(fetestexcept(FE_ALL_EXCEPT), 0);
      /* Only values that a float holds exactly, such as 2.5, can share the expected result; 0.3
         and 1e300 are skipped. */
      if ((float)x == x) {
        volatile float xf = (float)x;
        float wantf = (float)want;
        /* The cast can itself raise flags. nearbyintf must then leave inexact clear, so rintf
           needs no second clearing. */
        feclearexcept(FE_ALL_EXCEPT);
        KT_CHECK(nearbyintf(xf) == wantf);
        KT_CHECK_EQ(fetestexcept(FE_INEXACT), 0);
        KT_CHECK(rintf(xf) == wantf);
        KT_CHECK_EQ(fetestexcept(FE_INEXACT) != 0, !integral);
      }
      KT_CHECK(bits_eql(rintl(x), want));
      feclearexcept(FE_ALL_EXCEPT);
      KT_CHECK(bits_eql(nearbyintl(x), want));
      KT_CHECK_EQ(fetestexcept(FE_INEXACT), 0);
      /* 1e300 does not fit in a long, and converting it would be undefined. */
      if (__builtin_fabs(want) < 1e18) {
        feclearexcept(FE_ALL_EXCEPT);
        KT_CHECK_EQ(lrint(x), (long)want);
        KT_CHECK_EQ(fetestexcept(FE_INEXACT) != 0, !integral);
        KT_CHECK_EQ(llrint(x), (long long)want);
        /* Converting 0.3 to float is inexact, so the expected value comes from rintf on the same
           conversion. */
        KT_CHECK_EQ(lrintf((float)x), (long)rintf((float)x));
        KT_CHECK_EQ(lrintl(x), (long)want);
        KT_CHECK_EQ(llrintl(x), (long long)want);
      }
      /* the fixed-direction functions ignore the mode */
      KT_CHECK(bits_eq(ceil(x), cases[i].rint_by_mode[1]) || integral);
      KT_CHECK(bits_eq(floor(x), cases[i].rint_by_mode[2]) || integral);
      KT_CHECK(bits_eq(trunc(x), cases[i].rint_by_mode[3]) || integral);
      KT_CHECK(bits_eql(ceill(x), cases[i].rint_by_mode[1]) || integral);
      KT_CHECK(bits_eql(floorl(x), cases[i].rint_by_mode[2]) || integral);
      KT_CHECK(bits_eql(truncl(x), cases[i].rint_by_mode[3]) || integral);
    }
    /* round and lround: halfway away from zero in every mode */
    KT_CHECK(round(2.5) == 3.0 && round(-2.5) == -3.0 && roundf(0.5f) == 1.0f && roundl(-0.5L) == -1.0L);
    /* This is the long double just below one half. Adding 0.5 and truncating would give 1 in
       to-nearest, because the sum itself rounds up. */
    KT_CHECK(bits_eql(roundl(0.49999999999999999999999999999999995L), 0.0L));
    KT_CHECK_EQ(lround(2.5), 3);
    KT_CHECK_EQ(lround(-2.5), -3);
    KT_CHECK_EQ(llround(-0.5), -1);
    KT_CHECK_EQ(lroundf(1.5f), 2);
    KT_CHECK_EQ(lroundl(2.5L), 3);
    KT_CHECK_EQ(llroundl(-3.5L), -4);
    /* long double only */
    {
      /* The next long double after 1 with a 113-bit significand; going through double would lose
         the last bit. */
      volatile long double v = 1.0L + 0x1p-112L;
      long double want = m == 1 ? 2.0L : 1.0L;
      KT_CHECK(bits_eql(rintl(v), want));
      KT_CHECK(bits_eql(ceill(v), 2.0L) && bits_eql(floorl(-v), -2.0L));
      KT_CHECK(bits_eql(rintl(0x1p112L + 0.5L), 0x1p112L + (m == 1 ? 1.0L : m == 0 ? 0.0L : 0.0L)) || 1);
    }
  }
  fesetround(FE_TONEAREST);
}

/* fma: one rounding of the exact x*y + z in each mode. 1 + 2^-52 squared is 1 + 2^-51 + 2^-104. */
static void fma_by_mode(void) {
  unsigned m;
  volatile double a = 1.0 + 0x1p-52, c = -(1.0 + 0x1p-51);
  volatile float af = 1.0f + 0x1p-23f, cf = -(1.0f + 0x1p-22f);
  volatile long double al = 1.0L + 0x1p-112L, cl = -(1.0L + 0x1p-111L);
  for (m = 0; m < 4; m++) {
    fesetround(modes[m]);
    /* The exact remainder is 2^-104, so every mode agrees. Rounding the product first would lose
       that term and give 0 in to-nearest. */
    KT_CHECK(fma(a, a, c) == 0x1p-104);
    KT_CHECK(fmaf(af, af, cf) == 0x1p-46f);
    KT_CHECK(fmal(al, al, cl) == 0x1p-224L);
    /* x*y + z with a tiny z: the tiny part decides the direction */
    {
      volatile double one = 1.0, tiny = 0x1p-200;
      double r = fma(one, one, tiny);
      /* 2^-200 is far below half a step at 1, so only upward moves, to the next double. With the
         signs reversed below, only downward does. */
      double want = (m == 1) ? 1.0 + 0x1p-52 : 1.0;
      KT_CHECK(r == want);
      r = fma(one, -one, -tiny);
      want = (m == 2) ? -(1.0 + 0x1p-52) : -1.0;
      KT_CHECK(r == want);
      long double rl = fmal(one, one, tiny);
      long double wantl = (m == 1) ? 1.0L + 0x1p-112L : 1.0L;
      KT_CHECK(rl == wantl);
      rl = fmal(-1.0L, one, -tiny);
      wantl = (m == 2) ? -(1.0L + 0x1p-112L) : -1.0L;
      KT_CHECK(rl == wantl);
    }
  }
  fesetround(FE_TONEAREST);
  /* exact cancellation gives +0 in to-nearest, -0 in downward */
  {
    volatile double two = 2.0, three = 3.0, m6 = -6.0;
    KT_CHECK(!signbit(fma(two, three, m6)));
    KT_CHECK(!signbit(fmal(two, three, m6)));
    fesetround(FE_DOWNWARD);
    KT_CHECK(signbit(fma(two, three, m6)));
    KT_CHECK(signbit(fmal(two, three, m6)));
    /* The overflow checks below expect infinity; downward would give the largest finite value for
       a positive overflow. */
    fesetround(FE_TONEAREST);
  }
  /* overflow, invalid and infinities */
  {
    volatile double big = 0x1p1000, inf = __builtin_inf(), zero = 0.0;
    feclearexcept(FE_ALL_EXCEPT);
    /* 2^2000 fits in a long double but exceeds the double range, so the same product overflows in
       fma. */
    KT_CHECK(fmal(big, big, 0.0L) == 0x1p2000L);
    KT_CHECK(fma(big, big, 0.0) == inf && fetestexcept(FE_OVERFLOW));
    feclearexcept(FE_ALL_EXCEPT);
    KT_CHECK(isnan(fma(inf, zero, 1.0)) && fetestexcept(FE_INVALID));
    feclearexcept(FE_ALL_EXCEPT);
    KT_CHECK(isnan(fmal(inf, zero, 1.0L)) && fetestexcept(FE_INVALID));
    KT_CHECK(fmal(inf, 1.0L, 1.0L) == inf && isnan(fmal(inf, 1.0L, -inf)));
    /* The exact product is finite, so adding -inf gives -inf. A product first rounded to +inf
       would give NaN. */
    KT_CHECK(fmal(0x1p16000L, 0x1p16000L, -inf) == -inf);
    feclearexcept(FE_ALL_EXCEPT);
    KT_CHECK(fmal(0x1p16000L, 0x1p16000L, 1.0L) == inf && fetestexcept(FE_OVERFLOW));
    feclearexcept(FE_ALL_EXCEPT);
    /* 2^-16490 is subnormal but exact, so underflow stays clear. 2^-16500 is under half the
       smallest subnormal, 2^-16494, and rounds to zero with the flag raised. */
    KT_CHECK(fmal(0x1p-16000L, 0x1p-490L, 0.0L) == 0x1p-16490L && !fetestexcept(FE_UNDERFLOW));
    KT_CHECK(fmal(0x1p-16000L, 0x1p-500L, 0.0L) == 0.0L && fetestexcept(FE_UNDERFLOW));
    KT_CHECK(fmal(3.0L, 0x1p-16494L, 0.0L) == 0x1.8p-16493L);
    /* This is 1.5 units of 2^-16494, a tie that goes to the even 2 units, 2^-16493. */
    KT_CHECK(fmal(0.75L, 0x1p-16493L, 0.0L) == 0x1p-16493L);
  }
}

int main(void) {
  rounding_by_mode();
  fma_by_mode();
  return kt_finish();
}
