/* strtol, strtod and relatives: end pointers, errors, the documented edge cases and rounding of
 * decimal input in all four rounding modes; atoi, ecvt, fcvt, gcvt. */
#include <errno.h>
#include <float.h>
#include <inttypes.h>
#include <limits.h>
#include <stddef.h>
#include <stdlib.h>

#include "ktest.h"

/* Through pointers so that the compiler cannot fold the conversions. */
static long (*volatile strtol_p)(const char *, char **, int) = strtol;
static unsigned long (*volatile strtoul_p)(const char *, char **, int) = strtoul;
static double (*volatile strtod_p)(const char *, char **) = strtod;
static float (*volatile strtof_p)(const char *, char **) = strtof;
static long double (*volatile strtold_p)(const char *, char **) = strtold;

/* These two are not standard C functions, so they are declared by hand; the prototypes have to
   match the library's definitions, which the compiler can't compare. */
long __strtol_internal(const char *, char **, int, int);
unsigned long long __strtoull_internal(const char *, char **, int, int);

/* Writes the mode into bits 23:22 of FPCR: 0 nearest, 1 upward, 2 downward, 3 toward zero. The
   mode stays in force for later floating-point work, so a caller has to set 0 again when done. */
static void set_rounding(unsigned mode) {
  unsigned long fpcr;
  __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
  fpcr = (fpcr & ~(3ul << 22)) | ((unsigned long)mode << 22);
  __asm__ volatile("msr fpcr, %0" : : "r"(fpcr));
}

/* Comparing bits tells -0.0 from 0.0, which == treats as equal. */
static unsigned long bits_of(double d) {
  union { double d; unsigned long u; } u;
  u.d = d;
  return u.u;
}

static void integers(void) {
  /* Base 0 takes the base from the prefix: "0777" is octal 511, and "08" stops before the 8. "0x"
     without a hex digit after it is just the number 0, ending before the x. */
  static const struct {
    const char *text;
    int base;
    long value;
    /* Offset of the end pointer from the start of the text, leading white space and sign included.
       0 means no number was found, as for "  +", where even the spaces are given back. */
    int consumed;
    int error;
  } cases[] = {
      {" -0x1A", 0, -26, 6, 0},
      {"0x", 0, 0, 1, 0},
      {"0xg", 16, 0, 1, 0},
      {"08", 0, 0, 1, 0},
      {"z", 36, 35, 1, 0},
      {"Zz", 36, 35 * 36 + 35, 2, 0},
      {"9223372036854775807", 10, LONG_MAX, 19, 0},
      {"9223372036854775808", 10, LONG_MAX, 19, ERANGE},
      {"-9223372036854775808", 10, LONG_MIN, 20, 0},
      {"-9223372036854775809", 10, LONG_MIN, 20, ERANGE},
      {"99999999999999999999999", 10, LONG_MAX, 23, ERANGE},
      {"1", 1, 0, 0, EINVAL},
      {"1", 37, 0, 0, EINVAL},
      {"  +", 10, 0, 0, EINVAL},
      {"", 10, 0, 0, EINVAL},
      {"\t\n\v\f\r 42x", 10, 42, 8, 0},
      {"0777", 0, 511, 4, 0},
      {"11111111", 2, 255, 8, 0},
      {"7fffffffffffffff", 16, LONG_MAX, 16, 0},
      {"-0", 10, 0, 2, 0},
      {"12abc", 10, 12, 2, 0},
  };
  unsigned i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    char *end = 0;
    /* A successful conversion leaves errno alone, so an old ERANGE would otherwise carry over into
       rows expecting 0. */
    errno = 0;
    KT_CHECK_EQ(strtol_p(cases[i].text, &end, cases[i].base), cases[i].value);
    KT_CHECK_EQ(end - cases[i].text, cases[i].consumed);
    KT_CHECK_EQ(errno, cases[i].error);
  }
  {
    char *end;
    const char *minus_twenty_nines = "-99999999999999999999";
    errno = 0;
    /* A minus sign negates in unsigned arithmetic and is no error: -1 becomes ULONG_MAX. In the
       next check the magnitude itself is too large, so the result is ULONG_MAX with ERANGE, not a
       negated value. */
    KT_CHECK(strtoul_p("-1", &end, 10) == ULONG_MAX && errno == 0);
    KT_CHECK(strtoul_p(minus_twenty_nines, &end, 10) == ULONG_MAX && errno == ERANGE);
    errno = 0;
    KT_CHECK(strtoul_p("18446744073709551615", &end, 10) == ULONG_MAX && errno == 0);
    KT_CHECK(strtoull("18446744073709551616", &end, 0) == ULLONG_MAX && errno == ERANGE);
    errno = 0;
    KT_CHECK(strtoll("-9223372036854775808", &end, 0) == LLONG_MIN && errno == 0);
    /* The magnitude 2^63 fits only with the minus sign. */
    KT_CHECK(strtoimax("-0x8000000000000000", &end, 0) == INTMAX_MIN && errno == 0);
    KT_CHECK(strtoumax("0xFFFFFFFFFFFFFFFF", &end, 0) == UINTMAX_MAX && errno == 0);
    KT_CHECK(__strtol_internal("-12", &end, 10, 0) == -12);
    KT_CHECK(__strtoull_internal("12", &end, 10, 0) == 12);
  }
  KT_CHECK_EQ(atoi(" +12abc"), 12);
  /* C leaves an atoi value outside int undefined; this pins the result to 2^31 wrapped to INT_MIN. */
  KT_CHECK_EQ(atoi("2147483648"), INT_MIN);
  KT_CHECK_EQ(atoi("-2147483648"), INT_MIN);
  KT_CHECK_EQ(atol("-9223372036854775808"), LONG_MIN);
  KT_CHECK_EQ(atoll(" \t-7"), -7);
}

static void floats(void) {
  /* An incomplete tail is given back: "1e+" ends after the 1, "infinit" after "inf", and "0x1p"
     before the p. */
  static const struct {
    const char *text;
    /* Compared bit by bit, so rounding must be exact. 9007199254740993 is 2^53 + 1, midway between
       two doubles, and goes to the even 2^53; a single 1 far behind the point lifts it to 2^53 +
       2. */
    double value;
    int consumed;
    /* ERANGE marks overflow and also a tiny result that had to be rounded: the decimal
       4.9406564584124654e-324 sets it, while 0x1p-1074, the same double given exactly, does not. */
    int error;
  } cases[] = {
      {"1e", 1.0, 1, 0},
      {"1e+", 1.0, 1, 0},
      {"1e-5x", 1e-5, 4, 0},
      {"infinit", 1.0 / 0.0, 3, 0},
      {"-INFINITY", -1.0 / 0.0, 9, 0},
      {"0x.8p1", 1.0, 6, 0},
      {"0x", 0.0, 1, 0},
      {"0x1p", 1.0, 3, 0},
      {"1e400", 1.0 / 0.0, 5, ERANGE},
      {"-1e400", -1.0 / 0.0, 6, ERANGE},
      {"1e-400", 0.0, 6, ERANGE},
      {"4.9406564584124654e-324", 4.9406564584124654e-324, 23, ERANGE},
      {"2.2250738585072014e-308", 2.2250738585072014e-308, 23, 0},
      {"2.2250738585072011e-308", 2.2250738585072011e-308, 23, ERANGE},
      {"1.7976931348623157e308", DBL_MAX, 22, 0},
      {"1.7976931348623159e308", 1.0 / 0.0, 22, ERANGE},
      {"0x1p1024", 1.0 / 0.0, 8, ERANGE},
      {"0x1p-1074", 4.9406564584124654e-324, 9, 0},
      /* 31 bits kept of a subnormal: the sticky bit of the tail lies below the half-way bit. */
      {"0x1.00000004001p-1044", 0x0.0000040000001p-1022, 21, ERANGE},
      {".5", 0.5, 2, 0},
      {"5.", 5.0, 2, 0},
      {".", 0.0, 0, EINVAL},
      {"", 0.0, 0, EINVAL},
      {"  -0.0e0", -0.0, 8, 0},
      {"9007199254740993", 9007199254740992.0, 16, 0},
      {"9007199254740993.000000000000000000000001", 9007199254740994.0, 41, 0},
      {"3.1415926535897931", 3.1415926535897931, 18, 0},
      {"123456789012345678901234567890e-10", 12345678901234567890.1234567890, 34, 0},
  };
  unsigned i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    char *end = 0;
    double d;
    errno = 0;
    d = strtod_p(cases[i].text, &end);
    if (bits_of(d) != bits_of(cases[i].value)) {
      kt_write(2, cases[i].text);
      kt_write(2, ": wrong value\n");
    }
    KT_CHECK(bits_of(d) == bits_of(cases[i].value));
    KT_CHECK_EQ(end - cases[i].text, cases[i].consumed);
    KT_CHECK_EQ(errno, cases[i].error);
  }
  {
    char *end;
    const char *t = "nan(abc)";
    double d = strtod_p(t, &end);
    /* Only a NaN differs from itself. Letters in the parentheses belong to the number, so all 8
       characters are taken; the space in the next text does not qualify, and the end falls back to
       just after "nan". */
    KT_CHECK(d != d && end == t + 8);
    t = "nan( )";
    d = strtod_p(t, &end);
    KT_CHECK(d != d && end == t + 3);
  }
  /* A 1000-digit decimal whose digits beyond the big number's reach still decide the rounding:
   * 1 + 2^-53 (exactly half way) followed by a 1 far out rounds up. */
  {
    static char text[3000];
    const char *half = "1.00000000000000011102230246251565404236316680908203125";
    int n = 0, k;
    double d;
    for (k = 0; half[k]; k++) text[n++] = half[k];
    while (n < 2500) text[n++] = '0';
    /* Stored at index 2500, this digit is the 2499th after the point. */
    text[n++] = '1';
    text[n] = 0;
    d = strtod_p(text, 0);
    KT_CHECK(bits_of(d) == bits_of(1.0000000000000002220446049250313));
    /* With the last digit back to 0 the value is an exact tie again and goes to the even
       neighbour, 1.0. */
    text[n - 1] = '0';
    d = strtod_p(text, 0);
    KT_CHECK(bits_of(d) == bits_of(1.0));
  }
  /* The last hexadecimal digit stands for 2^-112, which is LDBL_EPSILON. */
  KT_CHECK(strtold_p("0x1.0000000000000000000000000001p0", 0) == 1.0L + LDBL_EPSILON);
  /* The hexadecimal digit after the 113th bit decides; the ones after it only as a sticky bit. */
  KT_CHECK(strtold_p("0x1.fffaaaaaafaaaaaaaaaaaaaa234567p0", 0) == 0x1.fffaaaaaafaaaaaaaaaaaaaa2345p0L);
  /* The dropped 80 is exactly half a unit: the odd 2345 goes up to 2346, while in the next check
     the even 2344 stays. A distant 1 after it breaks the tie upwards to 2345. */
  KT_CHECK(strtold_p("0x1.fffaaaaaafaaaaaaaaaaaaaa234580p0", 0) == 0x1.fffaaaaaafaaaaaaaaaaaaaa2346p0L);
  KT_CHECK(strtold_p("0x1.fffaaaaaafaaaaaaaaaaaaaa234480p0", 0) == 0x1.fffaaaaaafaaaaaaaaaaaaaa2344p0L);
  KT_CHECK(strtold_p("0x1.fffaaaaaafaaaaaaaaaaaaaa234480000001p0", 0) == 0x1.fffaaaaaafaaaaaaaaaaaaaa2345p0L);
  KT_CHECK(strtold_p("1.18973149535723176508575932662800702e4932", 0) == LDBL_MAX);
  KT_CHECK(strtold_p("6.47517511943802511092443895822764655e-4966", 0) == LDBL_TRUE_MIN);
  KT_CHECK(atof("  2.5e1xyz") == 25.0);
}

static void rounding_modes(void) {
  /* 16777217 is 2^24 + 1, where floats are 2 apart: a tie that nearest takes to 16777216 and
     upward to 16777218. For 3.5e38, beyond FLT_MAX, the modes that round toward zero for a
     positive value stop at FLT_MAX instead of infinity. */
  static const struct {
    const char *text;
    float expect[4]; /* nearest, upward, downward, toward zero */
  } cases[] = {
      {"16777217", {16777216.0f, 16777218.0f, 16777216.0f, 16777216.0f}},
      {"-16777217", {-16777216.0f, -16777216.0f, -16777218.0f, -16777216.0f}},
      {"16777219", {16777220.0f, 16777220.0f, 16777218.0f, 16777218.0f}},
      {"0.1", {0.1f, 0.1f, 0.099999994f, 0.099999994f}},
      {"1e-46", {0.0f, 1.40129846e-45f, 0.0f, 0.0f}},
      {"3.5e38", {1.0f / 0.0f, 1.0f / 0.0f, FLT_MAX, FLT_MAX}},
      {"0x1.000001p0", {1.0f, 1.00000012f, 1.0f, 1.0f}},
      {"0x1.000003p0", {1.00000024f, 1.00000024f, 1.00000012f, 1.00000012f}},
  };
  unsigned i, m;
  for (m = 0; m < 4; m++) {
    set_rounding(m);
    for (i = 0; i < sizeof cases / sizeof cases[0]; i++) {
      float f = strtof_p(cases[i].text, 0);
      if (f != cases[i].expect[m]) {
        kt_write(2, cases[i].text);
        kt_write(2, " in rounding mode ");
        kt_write_long(2, m);
        kt_write(2, "\n");
      }
      KT_CHECK(f == cases[i].expect[m]);
    }
    /* Underflow to zero keeps the sign in every mode (x - x would be -0 rounding downward). */
    {
      double pz = strtod_p("1e-400", 0), nz = strtod_p("-1e-400", 0);
      double pt = strtod_p("1e-330", 0), nt = strtod_p("-1e-330", 0);
      /* 1e-400 is not zero, so rounding away from zero must give the smallest subnormal: upward
         for the positive values, downward for the negative ones. */
      KT_CHECK(bits_of(pz) == (m == 1 ? bits_of(4.9406564584124654e-324) : 0));
      KT_CHECK(bits_of(nz) == (m == 2 ? bits_of(-4.9406564584124654e-324) : bits_of(-0.0)));
      KT_CHECK(bits_of(pt) == (m == 1 ? bits_of(4.9406564584124654e-324) : 0));
      KT_CHECK(bits_of(nt) == (m == 2 ? bits_of(-4.9406564584124654e-324) : bits_of(-0.0)));
    }
    /* Digits that scale to exactly 2^113 followed by a tail: the tail still counts. */
    {
      long double t = strtold_p("1.00000000000000000000000000000000002930316", 0);
      /* The tail, about 2.9e-35, is less than half of LDBL_EPSILON, so only upward leaves 1.0. The
         expected sum is exact and does not depend on the mode in force. */
      KT_CHECK(t == (m == 1 ? 1.0L + LDBL_EPSILON : 1.0L));
    }
    /* Far below the smallest long double subnormal: zero, or that subnormal rounding away. */
    {
      long double t = strtold_p("1e-4970", 0), u = strtold_p("-3e-4966", 0);
      KT_CHECK(t == (m == 1 ? LDBL_TRUE_MIN : 0.0L));
      /* 3e-4966 is just under half of the smallest subnormal, about 6.5e-4966, so nearest gives
         zero. The sign is tested separately because -0 equals 0. */
      KT_CHECK(u == (m == 2 ? -LDBL_TRUE_MIN : 0.0L) && __builtin_signbit(u));
    }
    /* A hexadecimal float narrower than 32 bits rounds once, also in directed modes. */
    {
      float f = strtof_p("0x1.0a8ee9eee4395p-61", 0);
      /* The neighbouring floats end in e8 and ea. The digit 9 is the midpoint and the digits after
         it push the value above, so nearest joins upward at ea. */
      KT_CHECK(f == (m <= 1 ? 0x1.0a8eeap-61f : 0x1.0a8ee8p-61f));
    }
    /* double: 1 + 2^-53 + 2^-60 is above half way to the next double. */
    {
      double d = strtod_p("1.0000000000000001119", 0);
      double up = 1.0000000000000002220446049250313;
      KT_CHECK(d == (m == 1 ? up : m == 0 ? up : 1.0));
    }
  }
  /* The checks in legacy run next and expect results rounded to nearest. */
  set_rounding(0);
}

static void legacy(void) {
  int dp, sign;
  char buf[64];
  /* ecvt returns bare digits; dp says where the point goes and sign is kept apart. "314" with dp 1
     is 3.14, and "12" with dp -2 is 0.0012. */
  KT_CHECK_STR(ecvt(3.14159, 3, &dp, &sign), "314");
  KT_CHECK(dp == 1 && sign == 0);
  KT_CHECK_STR(ecvt(-0.00123456, 2, &dp, &sign), "12");
  KT_CHECK(dp == -2 && sign == 1);
  /* Here the 2 counts decimals, not significant digits. 0.001 rounds to 0.00, returned as "000"
     with the point after the first digit. */
  KT_CHECK_STR(fcvt(0.001, 2, &dp, &sign), "000");
  KT_CHECK(dp == 1 && sign == 0);
  KT_CHECK_STR(fcvt(123.456, 2, &dp, &sign), "12346");
  KT_CHECK(dp == 3 && sign == 0);
  /* An exponent of 6 is not below the 3 digits asked for, so the e form is used, as with %g. */
  KT_CHECK_STR(gcvt(1234567.0, 3, buf), "1.23e+06");
  KT_CHECK_STR(gcvt(0.5, 6, buf), "0.5");
}

static void integer_helpers(void) {
  /* Through pointers: the compiler knows these functions and would fold the calls. */
  static int (*volatile abs_p)(int) = abs;
  static long (*volatile labs_p)(long) = labs;
  static long long (*volatile llabs_p)(long long) = llabs;
  static intmax_t (*volatile imaxabs_p)(intmax_t) = imaxabs;
  static div_t (*volatile div_p)(int, int) = div;
  static ldiv_t (*volatile ldiv_p)(long, long) = ldiv;
  static lldiv_t (*volatile lldiv_p)(long long, long long) = lldiv;
  static imaxdiv_t (*volatile imaxdiv_p)(intmax_t, intmax_t) = imaxdiv;
  /* Division truncates toward zero and the remainder takes the dividend's sign: -7 / 2 is -3 with
     remainder -1, not -4 with remainder 1. */
  div_t d = div_p(-7, 2);
  ldiv_t ld = ldiv_p(7, -2);
  lldiv_t lld = lldiv_p(-7, -2);
  imaxdiv_t id = imaxdiv_p(INTMAX_MIN, 3);
  KT_CHECK_EQ(abs_p(-5), 5);
  /* INT_MIN has no positive counterpart in int, and C leaves this undefined; the check pins the
     value coming back unchanged. LONG_MIN + 1, in the next check, is the lowest long with a
     representable absolute value. */
  KT_CHECK_EQ(abs_p(INT_MIN), INT_MIN);
  KT_CHECK_EQ(labs_p(LONG_MIN + 1), LONG_MAX);
  KT_CHECK(llabs_p(-3) == 3 && imaxabs_p(INTMAX_MIN) == INTMAX_MIN);
  KT_CHECK(d.quot == -3 && d.rem == -1);
  KT_CHECK(ld.quot == -3 && ld.rem == 1);
  KT_CHECK(lld.quot == 3 && lld.rem == -1);
  KT_CHECK(id.quot == INTMAX_MIN / 3 && id.rem == -2);
}

int main(void) {
  integers();
  floats();
  rounding_modes();
  legacy();
  integer_helpers();
  return kt_finish();
}
