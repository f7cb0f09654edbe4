// Accuracy of the math kernels against MPFR: for each function and precision, random arguments
// over several ranges plus the known hard cases; the largest error in ulps must stay within the
// goal. KEST_MATH_SAMPLES sets the number of random arguments per range (default 5000);
// every test prints "accuracy<TAB>function<TAB>max-ulp<TAB>worst-argument" for the table in
// tests/math/README.md.
#define MPFR_WANT_FLOAT128
#include <mpfr.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "math/math_internal.h"

namespace {

using f128 = __float128;

// ---- random arguments ------------------------------------------------------------------------

struct rng {
  // The state must never be zero, since shifts and xors would then return zero for ever. The fixed
  // start value makes the sequence the same in each run, so a reported worst argument can be found
  // again.
  uint64_t s = 0x9e3779b97f4a7c15ull;
  uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  // The top 53 bits become a multiple of 2^-53, so the result lies in [0, 1), is exact as a double
  // and can be 0 but not 1.
  double unit() { return double(next() >> 11) * 0x1p-53; }
};

// Read anew by each check. A value of 0 skips the random arguments in check1 and check2 and leaves
// the hard cases; the Bessel sweeps use fixed counts and don't consult it.
long samples() {
  const char *s = getenv("KEST_MATH_SAMPLES");
  return s ? atol(s) : 5000;
}

// A range of arguments: uniform in [lo, hi], or (log) with uniformly distributed exponent and
// random sign when lo < 0.
struct range {
  // In log mode |lo| is the smallest magnitude and the sign of lo merely asks for both signs. For
  // example {-0x1p-60, 0x1p-3, true} draws magnitudes from 2^-60 to 2^-3, positive or negative. hi
  // must then be positive.
  double lo, hi;
  bool log = false;
};

double pick(rng &g, const range &r) {
  if (!r.log) return r.lo + (r.hi - r.lo) * g.unit();
  // The logarithm of zero would be minus infinity, so a zero lo is replaced by the smallest
  // subnormal. Interpolating between the logarithms gives each binade the same chance, where a
  // uniform draw would almost never reach the small magnitudes.
  double a = std::fabs(r.lo) > 0 ? std::fabs(r.lo) : 0x1p-1074, b = r.hi;
  double l = std::log2(std::max(a, 0x1p-1074)), h = std::log2(b);
  double v = std::exp2(l + (h - l) * g.unit());
  // The sign takes a second draw from the generator, but just for ranges with a negative lo, so
  // one-sided ranges use one draw per argument.
  if (r.lo < 0 && (g.next() & 1)) v = -v;
  return v;
}

// ---- errors in ulps --------------------------------------------------------------------------

template <class T> struct fmt;
template <> struct fmt<float> {
  // The exponents follow MPFR, whose significands lie in [0.5, 1): 1.0 has exponent 1, not 0. They
  // are therefore one more than the usual IEEE values, so the smallest normal float, 2^-126, has
  // exponent -125.
  static constexpr int prec = 24, emin = -125, emax = 128;
  static void set(mpfr_t m, float v) { mpfr_set_flt(m, v, MPFR_RNDN); }
  static bool isnan(float v) { return v != v; }
  static bool isinf(float v) { return std::isinf(v); }
};
template <> struct fmt<double> {
  static constexpr int prec = 53, emin = -1021, emax = 1024;
  static void set(mpfr_t m, double v) { mpfr_set_d(m, v, MPFR_RNDN); }
  static bool isnan(double v) { return v != v; }
  static bool isinf(double v) { return std::isinf(v); }
};
template <> struct fmt<f128> {
  static constexpr int prec = 113, emin = -16381, emax = 16384;
  static void set(mpfr_t m, f128 v) { mpfr_set_float128(m, v, MPFR_RNDN); }
  static bool isnan(f128 v) { return v != v; }
  // Infinity minus infinity is NaN, which differs from 0, while a finite value minus itself is 0.
  // The first test keeps NaN out, for which the second would also hold.
  static bool isinf(f128 v) { return v == v && v - v != 0; }
};

// Bits used for arguments, references and differences in check1 and check2. It is far above the
// 113 bits of binary128, so arguments convert exactly and the rounding of the reference does not
// show in the measured error.
constexpr int work_prec = 320;

// |y - exact| in units of the last place of the format at the exact value.
template <class T> double ulp_error(T y, mpfr_t exact) {
  // 1e9 is the answer for a wrong kind of result, such as a number where NaN is due. It exceeds
  // every goal, so the check fails and the argument is reported.
  if (mpfr_nan_p(exact)) return fmt<T>::isnan(y) ? 0 : 1e9;
  if (fmt<T>::isnan(y)) return 1e9;
  if (mpfr_inf_p(exact)) {
    if (fmt<T>::isinf(y) && (y > 0) == (mpfr_sgn(exact) > 0)) return 0;
    return 1e9;
  }
  mpfr_t d;
  mpfr_init2(d, work_prec);
  // A zero has no exponent in MPFR, so it takes emin. Smaller exponents are raised to emin too,
  // because subnormals share one spacing: for double the unit never drops below 2^(-1021-53) =
  // 2^-1074.
  long e = mpfr_zero_p(exact) ? fmt<T>::emin : mpfr_get_exp(exact);
  if (e < fmt<T>::emin) e = fmt<T>::emin;
  if (fmt<T>::isinf(y)) {
    // Overflow is right when the exact value rounds beyond the largest finite number.
    bool ok = e > fmt<T>::emax || (e == fmt<T>::emax && (y > 0) == (mpfr_sgn(exact) > 0));
    mpfr_clear(d);
    if (!ok) return 1e9;
    return 0;
  }
  fmt<T>::set(d, y);
  mpfr_sub(d, d, exact, MPFR_RNDN);
  // One unit in the last place is 2^(e - prec), so multiplying by its inverse turns the difference
  // into ulps. Near 1.0 in double, e is 1 and the unit 2^-52: a result of 1 + 2^-52 counts as an
  // error of 1.
  mpfr_mul_2si(d, d, -(e - fmt<T>::prec), MPFR_RNDN);
  double r = std::fabs(mpfr_get_d(d, MPFR_RNDN));
  mpfr_clear(d);
  return r;
}

// Hexadecimal floating point shows the exact double, so the text can be pasted back as a test
// argument. Binary128 arguments were already rounded to double by the caller.
std::string show(double x) {
  char b[64];
  snprintf(b, sizeof b, "%a", x);
  return b;
}

// Flushed at once, so the lines printed so far survive if a later test aborts the process.
void report(const char *name, double worst, const std::string &where) {
  printf("accuracy\t%s\t%.3f\t%s\n", name, worst, where.c_str());
  fflush(stdout);
}

using mpfr_f1 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using mpfr_f2 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// One-argument function in precision T, arguments drawn as doubles and converted.
template <class T, class F>
double check1(const char *name, F f, mpfr_f1 ref, std::vector<range> ranges, std::vector<double> hard,
              double goal) {
  // A new generator per call makes the arguments independent of which other tests ran before and
  // in what order.
  rng g;
  mpfr_t mx, my;
  mpfr_init2(mx, work_prec);
  mpfr_init2(my, work_prec);
  double worst = 0;
  std::string where = "-";
  // Measures one argument: the reference is taken at the value of x after conversion to T, so
  // rounding in that conversion is not charged to f. The strict comparison keeps the first of
  // several equally bad arguments, and where stays "-" if no error was above zero.
  auto one = [&](T x) {
    fmt<T>::set(mx, x);
    ref(my, mx, MPFR_RNDN);
    double e = ulp_error<T>(f(x), my);
    if (e > worst) {
      worst = e;
      where = show(double(x));
    }
  };
  long n = samples();
  for (auto &r : ranges)
    for (long i = 0; i < n; i++) {
      T x = T(pick(g, r));
      // A double fills just 53 of the 113 significant bits, leaving the rest zero. Adding a second
      // draw scaled by 2^-60 puts data into the lower bits, which a kernel could otherwise
      // mishandle unnoticed.
      if (sizeof(T) == 16) x += T(pick(g, r)) * T(0x1p-60);  // use the low bits of binary128 too
      one(x);
    }
  for (double h : hard) one(T(h));
  mpfr_clears(mx, my, nullptr);
  report(name, worst, where);
  // Comes after report, so the table line is printed for a failing function as well, and being
  // EXPECT it lets later checks in the same test go on.
  EXPECT_LE(worst, goal) << name << " at " << where;
  return worst;
}

template <class T, class F>
double check2(const char *name, F f, mpfr_f2 ref, std::vector<std::pair<range, range>> ranges,
              std::vector<std::pair<double, double>> hard, double goal) {
  // Works as check1 does, with pairs of arguments and one range for each operand. It adds no low
  // bits for binary128, so there both operands are values that a double can hold.
  rng g;
  mpfr_t mx, my, mz;
  mpfr_init2(mx, work_prec);
  mpfr_init2(my, work_prec);
  mpfr_init2(mz, work_prec);
  double worst = 0;
  std::string where = "-";
  auto one = [&](T x, T y) {
    fmt<T>::set(mx, x);
    fmt<T>::set(my, y);
    ref(mz, mx, my, MPFR_RNDN);
    double e = ulp_error<T>(f(x, y), mz);
    if (e > worst) {
      worst = e;
      where = show(double(x)) + "," + show(double(y));
    }
  };
  long n = samples();
  for (auto &r : ranges)
    for (long i = 0; i < n; i++) one(T(pick(g, r.first)), T(pick(g, r.second)));
  for (auto &h : hard) one(T(h.first), T(h.second));
  mpfr_clears(mx, my, mz, nullptr);
  report(name, worst, where);
  EXPECT_LE(worst, goal) << name << " at " << where;
  return worst;
}

int mpfr_exp10_(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) { return mpfr_exp10(r, x, m); }

const range wide{-0x1p1023, 0x1p1023, true};
// Starts at the smallest subnormal, so subnormal arguments are drawn as well; a positive lo means
// no negative ones.
const range positive{0x1p-1074, 0x1p1023, true};

}  // namespace

// ---- exponentials and logarithms --------------------------------------------------------------

TEST(MathAccuracy, exp) {
  check1<double>("exp", kest_host_exp, mpfr_exp,
                 {{-745.2, 709.8}, {-1, 1}, {-0x1p-20, 0x1p-20}, {-0x1p-60, 0x1p-3, true}},
                 {709.78, -708.4, -745.13, -744.4, 0x1p-54, -0x1p-54, 1e-300, 0.5, -0.5},
                 0.52);
}
// 2^-1074.5 is about 0.71 of the smallest subnormal and must round up to it, while 1023.99 stays
// just below overflow.
TEST(MathAccuracy, exp2) {
  check1<double>("exp2", kest_host_exp2, mpfr_exp2, {{-1075, 1024}, {-1, 1}, {-0x1p-60, 0x1p-3, true}},
                 {1023.99, -1022.5, -1074.5, -1060.1, 0x1p-54}, 0.52);
}
// 10, 100 and 10^22 are exact doubles, and 22 is the largest exponent for which that holds.
TEST(MathAccuracy, exp10) {
  check1<double>("exp10", kest_host_exp10, mpfr_exp10_, {{-323.6, 308.25}, {-1, 1}, {-0x1p-60, 0x1p-3, true}},
                 {308.2, -307.9, -320.3, 1, 2, 22, -5}, 1.0);
}
// Near zero the result is about x itself, so computing exp(x) - 1 directly would lose nearly all
// digits; two of the ranges concentrate there. At -37.5 the exponential is below half an ulp of
// the result, which rounds to -1.
TEST(MathAccuracy, expm1) {
  check1<double>("expm1", kest_host_expm1, mpfr_expm1,
                 {{-40, 709.7}, {-1, 1}, {-0x1p-10, 0x1p-10}, {-0x1p-60, 0x1p-1, true}},
                 {0x1p-54, -0x1p-53, 1e-310, 36.7, -0.3466, 0.3466, -37.5}, 1.0);
}
// The narrow ranges close in on 1, where the logarithm passes through zero and a small absolute
// error is a large relative one. 1 - 2^-53 and 1 + 2^-52 are the two doubles next to 1.
TEST(MathAccuracy, log) {
  check1<double>("log", kest_host_log, mpfr_log,
                 {positive, {0.5, 2}, {1 - 0x1p-4, 1 + 0x1p-4}, {1 - 0x1p-30, 1 + 0x1p-30}, {0x1p-1074, 0x1p-1022, true}},
                 {0x1p-1074, 0x1.fffffffffffffp1023, 1 - 0x1p-53, 1 + 0x1p-52, 0x1.09p-4 + 1, 0.9375, 0x1.6p0, 0x1.6p-1},
                 0.52);
}
TEST(MathAccuracy, log2) {
  check1<double>("log2", kest_host_log2, mpfr_log2,
                 {positive, {0.5, 2}, {1 - 0x1p-4, 1 + 0x1p-4}, {1 - 0x1p-30, 1 + 0x1p-30}},
                 {0x1p-1074, 3, 1 - 0x1p-53, 1 + 0x1p-52}, 0.52);
}
TEST(MathAccuracy, log10) {
  check1<double>("log10", kest_host_log10, mpfr_log10, {positive, {0.5, 2}, {1 - 0x1p-4, 1 + 0x1p-4}},
                 {0x1p-1074, 10, 100, 1e22, 1 - 0x1p-53, 1 + 0x1p-52}, 1.0);
}
TEST(MathAccuracy, log1p) {
  check1<double>("log1p", kest_host_log1p, mpfr_log1p,
                 {{-1, 1}, {-0x1p-3, 0x1p-3}, {-0x1p-60, 0x1p1023, true}, {-1, -0.9}},
                 {-1 + 0x1p-53, 0x1p-54, -0x1p-54, 1e-310, 0x1.09p-4, -0x1p-4, 0x1p53, 0x1p60}, 1.0);
}
// A negative base with a random, practically never integer exponent must give NaN, while {-2, 3}
// and {-3, 5} have real results. Bases next to 1 magnify any error in the logarithm: (1 +
// 2^-52)^(2^61) is about e^512. {0.5, 1075} is exactly half the smallest subnormal, so zero is off
// by 0.5 ulp, within the goal.
TEST(MathAccuracy, pow) {
  check2<double>("pow", kest_host_pow, mpfr_pow,
                 {{{0, 10}, {-100, 100}},
                  {{0.5, 2}, {-1000, 1000}},
                  {{1 - 0x1p-20, 1 + 0x1p-20}, {-0x1p30, 0x1p30}},
                  {positive, {-1, 1}},
                  {{0x1p-1074, 0x1p-1022, true}, {-0.9, 0.9}},
                  {{-10, -0.1}, {-50, 50}}},
                 {{2, 1023.9}, {2, -1074.5}, {0.5, 1075}, {10, 308}, {10, -323}, {1 + 0x1p-52, 0x1p61},
                  {1 - 0x1p-53, -0x1p62}, {-2, 3}, {-3, 5}, {0x1.fffffffffffffp-1, 0x1p55}, {7, 364.8}},
                 0.52);
}

// ---- float -------------------------------------------------------------------------------------

TEST(MathAccuracy, expf) {
  check1<float>("expf", kest_host_expf, mpfr_exp, {{-104, 88.8}, {-1, 1}, {-0x1p-30, 0x1p-3, true}},
                {88.72, -87.33, -103.9, 0x1p-25}, 1.0);
}
TEST(MathAccuracy, exp2f) {
  check1<float>("exp2f", kest_host_exp2f, mpfr_exp2, {{-150, 128}, {-1, 1}}, {127.99f, -149.5f, -126.3f}, 1.0);
}
TEST(MathAccuracy, exp10f) {
  check1<float>("exp10f", kest_host_exp10f, mpfr_exp10_, {{-45.2, 38.5}, {-1, 1}}, {38.5f, -45.1f, 1, 2, 10},
                1.0);
}
TEST(MathAccuracy, expm1f) {
  check1<float>("expm1f", kest_host_expm1f, mpfr_expm1, {{-20, 88.7}, {-1, 1}, {-0x1p-30, 0x1p-1, true}},
                {0x1p-25f, -0x1p-24f, 88.7f}, 1.0);
}
TEST(MathAccuracy, logf) {
  check1<float>("logf", kest_host_logf, mpfr_log, {{0x1p-149, 0x1p127, true}, {0.5, 2}}, {0x1p-149f, 1 + 0x1p-23f, 1 - 0x1p-24f},
                1.0);
}
TEST(MathAccuracy, log2f) {
  check1<float>("log2f", kest_host_log2f, mpfr_log2, {{0x1p-149, 0x1p127, true}, {0.5, 2}}, {0x1p-149f, 1 + 0x1p-23f},
                1.0);
}
TEST(MathAccuracy, log10f) {
  check1<float>("log10f", kest_host_log10f, mpfr_log10, {{0x1p-149, 0x1p127, true}, {0.5, 2}}, {0x1p-149f, 10, 1 + 0x1p-23f},
                1.0);
}
TEST(MathAccuracy, log1pf) {
  check1<float>("log1pf", kest_host_log1pf, mpfr_log1p, {{-1, 1}, {-0x1p-30, 0x1p127, true}}, {-1 + 0x1p-24f, 0x1p-25f},
                1.0);
}
TEST(MathAccuracy, powf) {
  check2<float>("powf", kest_host_powf, mpfr_pow,
                {{{0, 10}, {-30, 30}}, {{0.5, 2}, {-200, 200}}, {{0x1p-149, 0x1p127, true}, {-2, 2}}, {{-10, -0.1}, {-20, 20}}},
                {{2, 127.99}, {2, -149.5}, {-2, 3}, {1 + 0x1p-23, 0x1p30}}, 1.0);
}

// ---- trigonometric -----------------------------------------------------------------------------

namespace {
// Doubles close to multiples of pi/2 (the nearest doubles to n pi/2 for many n, and beyond), and
// huge arguments for the multi-precision reduction.
std::vector<double> trig_hard() {
  std::vector<double> v = {0x1p1000, 0x1p1023, 0x1.fffffffffffffp1023, 1e22, 0x1.921fb54442d18p0,
                           0x1.921fb54442d18p1, 0x1.2d97c7f3321d2p2, 0x1.921fb54442d18p2, 0x1.f6a7a2955385ep2,
                           6381956970095103.0 * 0x1p797, 5174271852037925.0 * 0x1p-1, 0x1.921fb54442d19p-1,
                           0x1p-30, 3.14159265358979, 1.5707963267948966, 0x1p20 * 1.5707963267948966,
                           0x1.6ac5b262ca1ffp849, 0x1.8p52, 2.5e-8};
  mpfr_t p, t;
  // 200 bits keep n times pi/2 accurate far beyond a double for the n used below, so d really is
  // the double nearest to the multiple.
  mpfr_inits2(200, p, t, nullptr);
  mpfr_const_pi(p, MPFR_RNDN);
  mpfr_div_2ui(p, p, 1, MPFR_RNDN);
  // Takes each n up to 64, then steps of 37. Near a multiple of pi/2 either sin or cos almost
  // vanishes, so its relative accuracy rests on how many bits the argument reduction kept. The
  // neighbours on both sides also catch a wrong sign or quadrant.
  for (int n = 1; n < 2000; n += (n < 64 ? 1 : 37)) {
    mpfr_mul_si(t, p, n, MPFR_RNDN);
    double d = mpfr_get_d(t, MPFR_RNDN);
    v.push_back(d);
    v.push_back(std::nextafter(d, 0));
    v.push_back(std::nextafter(d, 1e300));
    v.push_back(-d);
  }
  mpfr_clears(p, t, nullptr);
  return v;
}
}  // namespace

TEST(MathAccuracy, sin) {
  check1<double>("sin", kest_host_sin, mpfr_sin, {{-4, 4}, {-1e6, 1e6}, {-0x1p-30, 0x1p30, true}, wide},
                 trig_hard(), 1.0);
}
TEST(MathAccuracy, cos) {
  check1<double>("cos", kest_host_cos, mpfr_cos, {{-4, 4}, {-1e6, 1e6}, {-0x1p-30, 0x1p30, true}, wide},
                 trig_hard(), 1.0);
}
TEST(MathAccuracy, tan) {
  check1<double>("tan", kest_host_tan, mpfr_tan, {{-4, 4}, {-1e6, 1e6}, {-0x1p-30, 0x1p30, true}, wide},
                 trig_hard(), 1.0);
}
TEST(MathAccuracy, sincos_matches_sin_and_cos) {
  rng g;
  for (int i = 0; i < 20000; i++) {
    double x = pick(g, wide), s, c;
    kest_host_sincos(x, &s, &c);
    // The values must be equal, not merely close, so sincos may not use a different approximation.
    // ASSERT ends the test at the first mismatch and prints its argument.
    ASSERT_EQ(s, kest_host_sin(x)) << show(x);
    ASSERT_EQ(c, kest_host_cos(x)) << show(x);
  }
}
// Arguments from trig_hard beyond the float range, such as 2^1000, turn into infinity here. The
// reference is then NaN, and ulp_error counts a NaN from sinf as no error. The same holds for cosf
// and tanf below.
TEST(MathAccuracy, sinf) {
  check1<float>("sinf", kest_host_sinf, mpfr_sin, {{-4, 4}, {-1e6, 1e6}, {-0x1p-30, 0x1p127, true}}, trig_hard(), 1.0);
}
TEST(MathAccuracy, cosf) {
  check1<float>("cosf", kest_host_cosf, mpfr_cos, {{-4, 4}, {-1e6, 1e6}, {-0x1p-30, 0x1p127, true}}, trig_hard(), 1.0);
}
TEST(MathAccuracy, tanf) {
  check1<float>("tanf", kest_host_tanf, mpfr_tan, {{-4, 4}, {-1e6, 1e6}, {-0x1p-30, 0x1p127, true}}, trig_hard(), 1.0);
}

// ---- inverse trigonometric ---------------------------------------------------------------------

TEST(MathAccuracy, atan) {
  check1<double>("atan", kest_host_atan, mpfr_atan, {{-4, 4}, {-1, 1}, wide, {-0x1p-30, 0x1p-1, true}},
                 {0x1.cp-2, 0x1.6p-1, 0x1.3p0, 0x1.38p1, 0x1p60, 1e300, 0x1p-27, 1, -1}, 1.0);
}
// The slope of asin grows without bound towards 1, so the range up to 1 and the argument 1 - 2^-53
// are the most sensitive to error.
TEST(MathAccuracy, asin) {
  check1<double>("asin", kest_host_asin, mpfr_asin, {{-1, 1}, {0.49, 0.51}, {0.999, 1}, {-0x1p-30, 1, true}},
                 {0.5, -0.5, 1 - 0x1p-53, 0x1p-26, 0x1.fffffffffffffp-2}, 1.0);
}
TEST(MathAccuracy, acos) {
  check1<double>("acos", kest_host_acos, mpfr_acos, {{-1, 1}, {0.49, 0.51}, {-1, -0.999}, {0.999, 1}, {-0x1p-30, 1, true}},
                 {0.5, -0.5, 1 - 0x1p-53, -1 + 0x1p-53, 0x1p-60}, 1.0);
}
// Operands of very different size make y/x leave the double range: 1e300/1e-300 overflows although
// the angle is close to pi/2. With {0x1p-1074, 0x1p1023} the angle is about 2^-2097, so zero is
// the right result.
TEST(MathAccuracy, atan2) {
  check2<double>("atan2", kest_host_atan2, mpfr_atan2,
                 {{{-10, 10}, {-10, 10}}, {wide, wide}, {{-1, 1}, {-0x1p-1000, 0x1p-1000}}, {{-0x1p-1070, 0x1p-1070}, {-1, 1}}},
                 {{1, 1}, {1, -1}, {-1, -1}, {1e300, 1e-300}, {1e-300, 1e300}, {1e-300, -1e300}, {0x1p-1074, 0x1p1023}},
                 1.0);
}
TEST(MathAccuracy, atanf) {
  check1<float>("atanf", kest_host_atanf, mpfr_atan, {{-4, 4}, {-0x1p-30, 0x1p127, true}}, {1, 0x1p-12f}, 1.0);
}
TEST(MathAccuracy, asinf) {
  check1<float>("asinf", kest_host_asinf, mpfr_asin, {{-1, 1}, {-0x1p-30, 1, true}}, {0.5, 1 - 0x1p-24f}, 1.0);
}
TEST(MathAccuracy, acosf) {
  check1<float>("acosf", kest_host_acosf, mpfr_acos, {{-1, 1}, {-0x1p-30, 1, true}}, {0.5, -1 + 0x1p-24f}, 1.0);
}
TEST(MathAccuracy, atan2f) {
  check2<float>("atan2f", kest_host_atan2f, mpfr_atan2, {{{-10, 10}, {-10, 10}}, {{-1e38, 1e38}, {-1e38, 1e38}}},
                {{1, 1}, {1e-38, 1e38}}, 1.0);
}

// ---- roots and distances -----------------------------------------------------------------------

TEST(MathAccuracy, cbrt) {
  check1<double>("cbrt", kest_host_cbrt, mpfr_cbrt, {wide, {-8, 8}, {0x1p-1074, 0x1p-1022, true}}, {27, -8, 0x1p-1074, 1e300}, 1.0);
}
TEST(MathAccuracy, cbrtf) {
  check1<float>("cbrtf", kest_host_cbrtf, mpfr_cbrt, {{-0x1p127, 0x1p127, true}, {-8, 8}}, {27, 0x1p-149f}, 1.0);
}
// The squares of 2^1023 overflow and those of 2^-1074 underflow, yet both distances are
// representable up to rounding: about 1.41 * 2^1023 and 1.41 * 2^-1074, the latter rounding to
// 2^-1074.
TEST(MathAccuracy, hypot) {
  check2<double>("hypot", kest_host_hypot, mpfr_hypot,
                 {{{-10, 10}, {-10, 10}}, {wide, wide}, {{-0x1p-1000, 0x1p-1000}, {-0x1p-1000, 0x1p-1000}},
                  {{1, 2}, {-0x1p-20, 0x1p-20}}},
                 {{0x1p1023, 0x1p1023}, {0x1.fffffffffffffp1023, 0x1p970}, {0x1p-1074, 0x1p-1074}, {3, 4}}, 1.0);
}
// The pair of 3e38 has a distance of about 4.24e38, above the largest float, so infinity is the
// expected result.
TEST(MathAccuracy, hypotf) {
  check2<float>("hypotf", kest_host_hypotf, mpfr_hypot, {{{-10, 10}, {-10, 10}}, {{-1e38, 1e38}, {-1e38, 1e38}}},
                {{3e38, 3e38}, {0x1p-149, 0x1p-149}}, 1.0);
}

// ---- hyperbolic ----------------------------------------------------------------------------------

TEST(MathAccuracy, sinh) {
  check1<double>("sinh", kest_host_sinh, mpfr_sinh, {{-712, 712}, {-2, 2}, {-0x1p-30, 1, true}}, {710.4, -710.47, 22, 1, 0x1p-26}, 1.0);
}
TEST(MathAccuracy, cosh) {
  check1<double>("cosh", kest_host_cosh, mpfr_cosh, {{-712, 712}, {-2, 2}, {-0x1p-30, 1, true}}, {710.4, 22, 1, 0x1p-26}, 1.0);
}
TEST(MathAccuracy, tanh) {
  check1<double>("tanh", kest_host_tanh, mpfr_tanh, {{-25, 25}, {-1, 1}, {-0x1p-30, 1, true}}, {0.55, 22, 0x1p-28}, 1.0);
}
TEST(MathAccuracy, asinh) {
  check1<double>("asinh", kest_host_asinh, mpfr_asinh, {{-4, 4}, wide, {-0x1p-30, 1, true}}, {2, 0x1p28, 0x1p-26}, 1.0);
}
// Just above 1 the result falls to zero like sqrt(2(x - 1)), so the distance from 1 must keep all
// its bits.
TEST(MathAccuracy, acosh) {
  check1<double>("acosh", kest_host_acosh, mpfr_acosh, {{1, 4}, {1, 0x1p1023, true}, {1, 1 + 0x1p-20}}, {1, 2, 0x1p28, 1 + 0x1p-52}, 1.0);
}
TEST(MathAccuracy, atanh) {
  check1<double>("atanh", kest_host_atanh, mpfr_atanh, {{-1, 1}, {-0x1p-30, 1, true}, {0.99, 1}}, {0.5, 1 - 0x1p-53, 0x1p-28}, 1.0);
}
TEST(MathAccuracy, sinhf) {
  check1<float>("sinhf", kest_host_sinhf, mpfr_sinh, {{-90, 90}, {-0x1p-30, 1, true}}, {89.4f}, 1.0);
}
TEST(MathAccuracy, coshf) { check1<float>("coshf", kest_host_coshf, mpfr_cosh, {{-90, 90}, {-2, 2}}, {89.4f}, 1.0); }
TEST(MathAccuracy, tanhf) { check1<float>("tanhf", kest_host_tanhf, mpfr_tanh, {{-10, 10}, {-0x1p-30, 1, true}}, {0.5f}, 1.0); }
TEST(MathAccuracy, asinhf) { check1<float>("asinhf", kest_host_asinhf, mpfr_asinh, {{-4, 4}, {-0x1p127, 0x1p127, true}}, {2}, 1.0); }
TEST(MathAccuracy, acoshf) { check1<float>("acoshf", kest_host_acoshf, mpfr_acosh, {{1, 4}, {1, 0x1p127, true}}, {1, 2}, 1.0); }
TEST(MathAccuracy, atanhf) { check1<float>("atanhf", kest_host_atanhf, mpfr_atanh, {{-1, 1}, {-0x1p-30, 1, true}}, {0.5f}, 1.0); }

// ---- error function --------------------------------------------------------------------------------

TEST(MathAccuracy, erf) {
  check1<double>("erf", kest_host_erf, mpfr_erf, {{-7, 7}, {-1, 1}, {-0x1p-40, 4, true}}, {27.0 / 32, 1.5, 2.25, 3, 4, 6, 0x1p-28}, 1.0);
}
// Towards the right end the result runs through the subnormals: about 1e-323 at 27.2, and below
// half the smallest one at 27.3, where it rounds to zero.
TEST(MathAccuracy, erfc) {
  check1<double>("erfc", kest_host_erfc, mpfr_erfc, {{-7, 27.3}, {-1, 1}, {0.8, 6}},
                 {27.0 / 32, 1.5, 2.25, 3, 4, 6, 26.5, 27.2, -5}, 1.0);
}
TEST(MathAccuracy, erff) { check1<float>("erff", kest_host_erff, mpfr_erf, {{-5, 5}, {-0x1p-40, 4, true}}, {1}, 1.0); }
TEST(MathAccuracy, erfcf) { check1<float>("erfcf", kest_host_erfcf, mpfr_erfc, {{-5, 11}, {-0x1p-40, 10, true}}, {1, 9}, 1.0); }

// ---- gamma -------------------------------------------------------------------------------------------

namespace {
// MPFR returns the logarithm of |gamma| and stores the sign separately. The sign is dropped here
// and in the two wrappers below, so these tests compare magnitudes and say nothing about the sign
// output.
int mpfr_lgamma1(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) {
  int s;
  return mpfr_lgamma(r, &s, x, m);
}
double lgamma_plain(double x) {
  int s;
  return kest_host_lgamma_r(x, &s);
}
float lgammaf_plain(float x) {
  int s;
  return kest_host_lgammaf_r(x, &s);
}
}  // namespace

// lgamma is zero at 1 and 2, so narrow ranges and neighbouring doubles cover both points. At
// 2.5e305 the result is about 1.76e308, just short of overflow.
TEST(MathAccuracy, lgamma_positive) {
  check1<double>("lgamma (x > 0)", lgamma_plain, mpfr_lgamma1,
                 {{0, 10}, {0.5, 3}, {0x1p-80, 0x1p1000, true}, {1 - 0x1p-10, 1 + 0x1p-10}, {2 - 0x1p-10, 2 + 0x1p-10}},
                 {1, 2, 0.5, 0.75, 1.5, 2.5, 8, 0x1p-70, 1e300, 2.5e305, 1 + 0x1p-52, 2 - 0x1p-52}, 1.0);
}
TEST(MathAccuracy, lgamma_negative) {
  // Away from the zeros of lgamma on the negative axis (near them the reflection loses relative
  // accuracy, see tests/math/README.md).
  check1<double>("lgamma (x < 0)", lgamma_plain, mpfr_lgamma1, {{-0.99, -0.01}, {-170.9, -170.1}, {-50.9, -50.1}},
                 {-0.5, -1.5, -2.5, -100.5}, 1.0);
}
// 171.62 is just below the overflow limit. At -183.5 the exact value is far under the smallest
// subnormal, so zero counts as nearly no error.
TEST(MathAccuracy, tgamma) {
  check1<double>("tgamma", kest_host_tgamma, mpfr_gamma, {{0, 10}, {0.5, 171.6}, {0x1p-80, 1, true}, {-10, -0.001}, {-170, -160}},
                 {1, 2, 3, 0.5, 171.62, 0x1p-54, -0.5, -1.5, -183.5}, 1.0);
}
TEST(MathAccuracy, lgammaf) {
  check1<float>("lgammaf", lgammaf_plain, mpfr_lgamma1, {{0, 10}, {0x1p-80, 0x1p120, true}, {-0.99, -0.01}}, {1, 2}, 1.0);
}
TEST(MathAccuracy, tgammaf) {
  check1<float>("tgammaf", kest_host_tgammaf, mpfr_gamma, {{0, 10}, {0x1p-80, 35, true}, {-10, -0.001}}, {1, 2, 35.04f}, 1.0);
}

// ---- Bessel functions ----------------------------------------------------------------------------
// j0, j1, y0, y1: at most 1 ulp away from their zeros and 2 ulp next to them; jn, yn at orders 0
// to 50: at most 4 ulp outside a relative 2^-40 neighbourhood of a zero, and inside it an absolute
// error of at most one ulp of the function's local maximum. The references come from MPFR at
// 128 bits (it rounds correctly at any precision, and 128 bits are plenty for a double).

namespace {
using mpfr_bessel = int (*)(mpfr_ptr, long, mpfr_srcptr, mpfr_rnd_t);
int mpfr_jnw(mpfr_ptr r, long n, mpfr_srcptr x, mpfr_rnd_t m) { return mpfr_jn(r, n, x, m); }
int mpfr_ynw(mpfr_ptr r, long n, mpfr_srcptr x, mpfr_rnd_t m) { return mpfr_yn(r, n, x, m); }

// Owns its two MPFR numbers and frees them in the destructor, so pass it by reference: a copy
// would share their storage and free it twice.
struct bessel_ref {
  mpfr_bessel f;
  long n;
  mpfr_t x, y;
  bessel_ref(mpfr_bessel f_, long n_) : f(f_), n(n_) { mpfr_inits2(128, x, y, nullptr); }
  ~bessel_ref() { mpfr_clears(x, y, nullptr); }
  // Returns a pointer to the member y, which the next call of at, value or sign overwrites. Use or
  // copy the result before asking for another one.
  mpfr_ptr at(double v) {
    mpfr_set_d(x, v, MPFR_RNDN);
    f(y, n, x, MPFR_RNDN);
    return y;
  }
  double value(double v) { return mpfr_get_d(at(v), MPFR_RNDN); }
  int sign(double v) { return mpfr_sgn(at(v)); }
};

// The first count positive zeros (as the doubles next to them) from from on: sign changes on a
// grid of step 1/4 (zeros lie more than 2.7 apart), then Newton steps in MPFR with
// f_n' = f_(n-1) - n f_n / x (f_0' = -f_1).
std::vector<double> bessel_zeros(bessel_ref &r, double from, int count) {
  std::vector<double> z;
  // Supplies the neighbouring order for the derivative: f_(n-1), or f_1 when n is 0.
  bessel_ref d(r.f, r.n ? r.n - 1 : 1);
  mpfr_t t, fx, dx;
  mpfr_inits2(128, t, fx, dx, nullptr);
  double a = from;
  int sa = r.sign(a);
  while (int(z.size()) < count) {
    double b = a + 0.25;
    int sb = r.sign(b);
    // If b hits a zero exactly, this step is skipped and sa becomes 0; the next grid cell then
    // sees a sign different from 0 and counts the zero once.
    if (sa != sb && sb != 0) {
      mpfr_set_d(t, (a + b) / 2, MPFR_RNDN);
      // The midpoint is at most 1/8 from the zero, and each Newton step roughly doubles the number
      // of correct bits, so seven are ample for 128 bits.
      for (int i = 0; i < 7; i++) {
        r.f(fx, r.n, t, MPFR_RNDN);
        d.f(dx, d.n, t, MPFR_RNDN);
        if (r.n) {  // f' = f_(n-1) - n f / x
          mpfr_t q;
          mpfr_init2(q, 128);
          mpfr_mul_si(q, fx, r.n, MPFR_RNDN);
          mpfr_div(q, q, t, MPFR_RNDN);
          mpfr_sub(dx, dx, q, MPFR_RNDN);
          mpfr_clear(q);
        } else {
          mpfr_neg(dx, dx, MPFR_RNDN);
        }
        mpfr_div(fx, fx, dx, MPFR_RNDN);
        mpfr_sub(t, t, fx, MPFR_RNDN);
      }
      // Rounding makes this the double nearest to the zero, not the zero itself, so the function
      // there is tiny but usually not 0.
      z.push_back(mpfr_get_d(t, MPFR_RNDN));
    }
    a = b;
    sa = sb;
  }
  mpfr_clears(t, fx, dx, nullptr);
  return z;
}

struct worst_case {
  double e = 0;
  std::string where = "-";
  void add(double err, double x) {
    if (err > e) {
      e = err;
      where = show(x);
    }
  }
};

// j0, j1, y0, y1 around their first 100 zeros: the double next to each zero and its neighbours up
// to 8 ulps away, and points at relative distances 2^-50 to 2^-1 on both sides.
void bessel_zero_sweep(const char *name, double (*f)(double), mpfr_bessel ref, long n, double from) {
  // Errors go to two records with separate goals: near holds points within 8 ulps or at relative
  // distances of 2^-21 and less, beside those at 2^-20 and more. Close to a zero the exact value
  // is tiny, so an equal absolute error costs more ulps.
  bessel_ref r(ref, n);
  std::vector<double> zs = bessel_zeros(r, from, 100);
  worst_case near, beside;
  for (double z : zs) {
    double x = z;
    for (int k = 0; k <= 8; k++, x = std::nextafter(x, 1e300)) near.add(ulp_error<double>(f(x), r.at(x)), x);
    // Starts one double below z, as the loop above has already tested z itself.
    x = std::nextafter(z, 0);
    for (int k = 1; k <= 8; k++, x = std::nextafter(x, 0)) near.add(ulp_error<double>(f(x), r.at(x)), x);
    for (int e = 1; e <= 50; e++)
      for (int s = -1; s <= 1; s += 2) {
        double y = z * (1 + s * std::ldexp(1.0, -e));
        (e <= 20 ? beside : near).add(ulp_error<double>(f(y), r.at(y)), y);
      }
  }
  char label[64];
  snprintf(label, sizeof label, "%s (next to zeros)", name);
  report(label, near.e, near.where);
  snprintf(label, sizeof label, "%s (2^-20 and more from zeros)", name);
  report(label, beside.e, beside.where);
  EXPECT_LE(near.e, 2.0) << name << " at " << near.where;
  EXPECT_LE(beside.e, 1.0) << name << " at " << beside.where;
}

double j0_of(double x) { return kest_host_j0(x); }
double j1_of(double x) { return kest_host_j1(x); }
double y0_of(double x) { return kest_host_y0(x); }
double y1_of(double x) { return kest_host_y1(x); }
int mpfr_j0w(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) { return mpfr_j0(r, x, m); }
int mpfr_j1w(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) { return mpfr_j1(r, x, m); }
int mpfr_y0w(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) { return mpfr_y0(r, x, m); }
int mpfr_y1w(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) { return mpfr_y1(r, x, m); }

// jn or yn for n = 0 ... 50: random arguments below, around and above the order, and points at
// relative distances 2^-50 to 2^-2 from the first five zeros. Reports the worst error in ulps
// outside the 2^-40 neighbourhoods and, inside them, in ulps of the local maximum.
void bessel_order_sweep(bool second_kind, int lo_order, int hi_order, const char *band) {
  worst_case rel, absol;
  rng g;
  for (int n = lo_order; n <= hi_order; n++) {
    bessel_ref r(second_kind ? mpfr_ynw : mpfr_jnw, n);
    auto f = [&](double x) { return second_kind ? kest_host_yn(n, x) : kest_host_jn(n, x); };
    // For small x and high order, jn is extremely small and yn extremely large; around x = n both
    // change over to oscillation, which the last two ranges follow further out.
    std::vector<range> ranges = {{0x1p-3, n + 1.0}, {double(n), n + 60.0}, {0x1p-3, 1e4, true}};
    for (auto &rg : ranges)
      for (int i = 0; i < 30; i++) {
        double x = pick(g, rg);
        rel.add(ulp_error<double>(f(x), r.at(x)), x);
      }
    // The positive zeros of jn and yn lie above the order n, so starting there misses none. Five
    // are tested; the sixth gives the last one a right-hand neighbour in zs[k + 1].
    std::vector<double> zs = bessel_zeros(r, n == 0 ? 0.5 : n, 6);
    for (int k = 0; k < 5; k++) {
      double z = zs[k];
      // the local maximum: the largest |f| on the half waves beside the zero
      double left = k ? zs[k - 1] : z, right = zs[k + 1], fmax = 0;
      // Samples 15 inner points between the neighbouring zeros. The first zero has none to its
      // left, so there just the half wave to its right is used.
      for (int i = 1; i < 16; i++) fmax = std::max(fmax, std::fabs(r.value(left + (right - left) * i / 16)));
      // The spacing of doubles at the size of the maximum: for fmax = 0.3, ilogb gives -2 and the
      // unit is 2^-54.
      double ulp_max = std::ldexp(1.0, std::ilogb(fmax) - 52);
      for (int e = 2; e <= 52; e += 2)
        for (int s = -1; s <= 1; s += 2) {
          // 2^-52 is about the spacing of doubles relative to z, so the last step stands for z
          // itself, tested once for each s.
          double x = e == 52 ? z : z * (1 + s * std::ldexp(1.0, -e));
          double y = f(x);
          if (e <= 40) {
            rel.add(ulp_error<double>(y, r.at(x)), x);
          } else {
            // So near a zero the exact value almost vanishes and an error in its own ulps would be
            // huge for any method, so the absolute difference is measured against ulp_max.
            // Subtracting in MPFR avoids a rounding in double.
            mpfr_t d;
            mpfr_init2(d, 128);
            mpfr_sub_d(d, r.at(x), y, MPFR_RNDN);
            absol.add(std::fabs(mpfr_get_d(d, MPFR_RNDN)) / ulp_max, x);
            mpfr_clear(d);
          }
        }
    }
  }
  char label[80];
  snprintf(label, sizeof label, "%s (orders %s)", second_kind ? "yn" : "jn", band);
  report(label, rel.e, rel.where);
  snprintf(label, sizeof label, "%s (orders %s, within 2^-40 of zeros, ulps of the maximum)", second_kind ? "yn" : "jn",
           band);
  report(label, absol.e, absol.where);
  EXPECT_LE(rel.e, 4.0) << band << " at " << rel.where;
  EXPECT_LE(absol.e, 1.0) << band << " at " << absol.where;
}
}  // namespace

TEST(MathAccuracy, bessel_j0) {
  check1<double>("j0 (|x| < 32)", kest_host_j0, mpfr_j0w, {{-2, 2}, {-8, 8}, {-32, 32}}, {2, 0.75, 1, 4, 31.9}, 1.0);
  check1<double>("j0 (x >= 32)", kest_host_j0, mpfr_j0w, {{32, 1e6, true}, {32, 0x1p1023, true}}, {32, 1e300, 0x1p28}, 1.0);
}
TEST(MathAccuracy, bessel_j1) {
  // For tiny x, j1 is about x/2, so the range from 2^-1070 checks that subnormal results keep
  // their relative accuracy.
  check1<double>("j1 (|x| < 32)", kest_host_j1, mpfr_j1w, {{-2, 2}, {-8, 8}, {-32, 32}, {-0x1p-1070, 1, true}}, {2, 0.75}, 1.0);
  check1<double>("j1 (x >= 32)", kest_host_j1, mpfr_j1w, {{32, 1e6, true}, {32, 0x1p1023, true}}, {32, 0x1p28}, 1.0);
}
TEST(MathAccuracy, bessel_y0) {
  check1<double>("y0 (x < 32)", kest_host_y0, mpfr_y0w, {{0, 2}, {0, 8}, {0, 32}, {0x1p-1074, 1, true}}, {2, 0.75, 0x1p-1074}, 1.0);
  check1<double>("y0 (x >= 32)", kest_host_y0, mpfr_y0w, {{32, 1e6, true}, {32, 0x1p1023, true}}, {32, 0x1p28}, 1.0);
}
TEST(MathAccuracy, bessel_y1) {
  // y1 behaves like -2/(pi x) near zero: at 2^-1023 it is about -0.64 * 2^1023, still finite,
  // while smaller arguments soon overflow.
  check1<double>("y1 (x < 32)", kest_host_y1, mpfr_y1w, {{0, 2}, {0, 8}, {0, 32}, {0x1p-1000, 1, true}}, {2, 0.75, 0x1p-1023}, 1.0);
  check1<double>("y1 (x >= 32)", kest_host_y1, mpfr_y1w, {{32, 1e6, true}, {32, 0x1p1023, true}}, {32, 0x1p28}, 1.0);
}
// The search starts at 1, beyond the zero of j1 at the origin and before the first positive zeros,
// near 2.40 for j0 and 3.83 for j1.
TEST(MathAccuracy, bessel_j0_j1_zeros) {
  bessel_zero_sweep("j0", j0_of, mpfr_jnw, 0, 1);
  bessel_zero_sweep("j1", j1_of, mpfr_jnw, 1, 1);
}
// y0 starts at 0.5 because its first zero, near 0.89, would be missed from 1; that of y1 is near
// 2.20.
TEST(MathAccuracy, bessel_y0_y1_zeros) {
  bessel_zero_sweep("y0", y0_of, mpfr_ynw, 0, 0.5);
  bessel_zero_sweep("y1", y1_of, mpfr_ynw, 1, 1);
}
TEST(MathAccuracy, bessel_jn_orders) {
  bessel_order_sweep(false, 0, 10, "0-10");
  bessel_order_sweep(false, 11, 30, "11-30");
  bessel_order_sweep(false, 31, 50, "31-50");
}
// The three yn tests must together cover orders 0 to 50 without a gap; each band prints its own
// table lines.
TEST(MathAccuracy, bessel_yn_orders_0_to_20) {
  bessel_order_sweep(true, 0, 10, "0-10");
  bessel_order_sweep(true, 11, 20, "11-20");
}
TEST(MathAccuracy, bessel_yn_orders_21_to_38) {
  bessel_order_sweep(true, 21, 30, "21-30");
  bessel_order_sweep(true, 31, 38, "31-38");
}
TEST(MathAccuracy, bessel_yn_orders_39_to_50) { bessel_order_sweep(true, 39, 50, "39-50"); }

// ---- binary128 --------------------------------------------------------------------------------------

namespace {
int mpfr_exp10w(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) { return mpfr_exp10(r, x, m); }
// Turns the three-operand fma into a one-argument function for check1: x * (3x) - x, with 3x
// rounded first.
f128 fmal_one(f128 x) { return kest_host_fmal(x, x * 3, -x); }
int mpfr_fma_one(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) {
  mpfr_t y, z;
  // 400 bits hold three times a binary128 number exactly, so cutting y to 113 bits is the single
  // rounding, as in the f128 product. A second rounding could give a different operand and a false
  // error.
  mpfr_init2(y, 400);
  mpfr_init2(z, 400);
  mpfr_set(y, x, MPFR_RNDN);
  // same operands as fmal_one: y = x * 3 rounded to binary128, z = -x
  mpfr_mul_ui(y, y, 3, MPFR_RNDN);
  mpfr_prec_round(y, 113, MPFR_RNDN);
  mpfr_neg(z, x, MPFR_RNDN);
  int t = mpfr_fma(r, x, y, z, m);
  mpfr_clears(y, z, nullptr);
  return t;
}
}  // namespace

TEST(MathAccuracy, sinl) {
  check1<f128>("sinl", kest_host_sinl, mpfr_sin, {{-4, 4}, {-1e6, 1e6}, {-0x1p-30, 0x1p1000, true}}, trig_hard(), 2.0);
}
TEST(MathAccuracy, cosl) {
  check1<f128>("cosl", kest_host_cosl, mpfr_cos, {{-4, 4}, {-1e6, 1e6}, {-0x1p-30, 0x1p1000, true}}, trig_hard(), 2.0);
}
TEST(MathAccuracy, tanl) {
  check1<f128>("tanl", kest_host_tanl, mpfr_tan, {{-4, 4}, {-1e6, 1e6}, {-0x1p-30, 0x1p1000, true}}, trig_hard(), 2.0);
}
TEST(MathAccuracy, atanl) {
  check1<f128>("atanl", kest_host_atanl, mpfr_atan, {{-4, 4}, {-1, 1}, {-0x1p-60, 0x1p100, true}}, {1, 0.0625, 0.9375}, 2.0);
}
TEST(MathAccuracy, asinl) {
  check1<f128>("asinl", kest_host_asinl, mpfr_asin, {{-1, 1}, {0.99, 1}, {-0x1p-60, 1, true}}, {0.5, 1}, 2.0);
}
TEST(MathAccuracy, acosl) {
  check1<f128>("acosl", kest_host_acosl, mpfr_acos, {{-1, 1}, {0.99, 1}, {-1, -0.99}}, {0.5, -0.5, 0}, 2.0);
}
TEST(MathAccuracy, atan2l) {
  check2<f128>("atan2l", kest_host_atan2l, mpfr_atan2, {{{-10, 10}, {-10, 10}}, {{-1e30, 1e30}, {-1, 1}}}, {{1, 1}, {-1, -1}}, 2.0);
}
TEST(MathAccuracy, atanhl) {
  check1<f128>("atanhl", kest_host_atanhl, mpfr_atanh, {{-1, 1}, {-0.6, 0.6}, {-0x1p-60, 1, true}}, {0.5, 0.5625}, 2.0);
}
TEST(MathAccuracy, cbrtl) {
  check1<f128>("cbrtl", kest_host_cbrtl, mpfr_cbrt, {{-8, 8}, {-0x1p1000, 0x1p1000, true}}, {27, 0x1p-1074}, 2.0);
}
// The exponents stay within the binary128 range, whose largest power of two is 2^16383, so neither
// overflow nor subnormal results occur here.
TEST(MathAccuracy, exp2l) {
  check1<f128>("exp2l", kest_host_exp2l, mpfr_exp2, {{-1, 1}, {-16000, 16000}, {-0x1p-60, 0x1p-2, true}}, {0.5, 100}, 2.0);
}
TEST(MathAccuracy, exp10l) {
  check1<f128>("exp10l", kest_host_exp10l, mpfr_exp10w, {{-1, 1}, {-4900, 4900}, {-0x1p-60, 0x1p-2, true}}, {1, 2, 22}, 2.0);
}
TEST(MathAccuracy, hypotl) {
  check2<f128>("hypotl", kest_host_hypotl, mpfr_hypot, {{{-10, 10}, {-10, 10}}, {wide, wide}}, {{3, 4}}, 2.0);
}
// Half an ulp is the most a correctly rounded result can be off, so this goal lets no other
// rounding pass.
TEST(MathAccuracy, sqrtl_correctly_rounded) {
  check1<f128>("sqrtl", kest_host_sqrtl, mpfr_sqrt, {{0, 4}, {0x1p-1000, 0x1p1000, true}}, {2, 3, 0x1p-1074}, 0.5);
}
TEST(MathAccuracy, fmal_correctly_rounded) {
  check1<f128>("fmal", fmal_one, mpfr_fma_one, {{-4, 4}, {-0x1p-1000, 0x1p1000, true}}, {1, 3}, 0.5);
}

// ---- exact functions: remainders are exact, so the error must be 0 -----------------------------------

TEST(MathAccuracy, remainders_are_exact) {
  auto rem = [](double x, double y) { return kest_host_remainder(x, y); };
  auto remq = [](double x, double y) {
    int q;
    return kest_host_remquo(x, y, &q);
  };
  check2<double>("fmod", kest_host_fmod, mpfr_fmod, {{wide, wide}, {{-100, 100}, {-3, 3}}, {{-0x1p-1000, 0x1p-1000}, {-0x1p-1060, 0x1p-1060}}},
                 {{0x1.fffffffffffffp1023, 0x1p-1074}, {1, 0x1p-1074}}, 0);
  // The halfway cases fix the tie rule: 5/2 = 2.5 goes to the even quotient 2 and leaves 1, and
  // 7/2 = 3.5 goes to 4 and leaves -1.
  check2<double>("remainder", rem, mpfr_remainder, {{wide, wide}, {{-100, 100}, {-3, 3}}}, {{5, 2}, {7, 2}}, 0);
  check2<double>("remquo", remq, mpfr_remainder, {{{-1e10, 1e10}, {-3, 3}}}, {{29, 3}}, 0);
  check2<float>("fmodf", kest_host_fmodf, mpfr_fmod, {{{-1e30, 1e30}, {-1e-30, 1e30}}, {{-100, 100}, {-3, 3}}}, {{3e38, 1e-45}}, 0);
  check2<f128>("fmodl", kest_host_fmodl, mpfr_fmod, {{wide, wide}, {{-100, 100}, {-3, 3}}}, {{1e300, 3}}, 0);
  check2<f128>("remainderl", kest_host_remainderl, mpfr_remainder, {{wide, wide}, {{-100, 100}, {-3, 3}}}, {{7, 2}}, 0);
}
