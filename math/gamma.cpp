// lgamma, lgamma_r, tgamma and their float forms. log|Gamma(x)| is formed as a two-double:
// near 1 and 2 as t P(t) (t = x - 1 or x - 2, exact), between 2.5 and 8 by the recurrence down to
// [1.5, 2.5], from 8 on by Stirling's series with a fitted remainder, below 0.75 through
// lgamma(x + 1) - log x, and for negative x by reflection. tgamma is exp of the same two-double.
#include "math/exp_core.h"
#include "math/log_core.h"

#ifdef KEST_HOST_TEST
int kest_host_signgam;
#define KEST_SIGNGAM kest_host_signgam
#else
extern "C" KEST_EXPORT int signgam;
int signgam;
#define KEST_SIGNGAM signgam
#endif

namespace kest {
namespace {
constexpr double half_log_2pi_hi = 0x1.d67f1c864beb5p-1, half_log_2pi_lo = -0x1.65b5a1b7ff5dfp-55;
constexpr double log_pi_hi = 0x1.250d048e7a1bdp0, log_pi_lo = 0x1.7abf2ad8d5088p-57;
constexpr double pi_hi = 0x1.921fb54442d18p1, pi_lo = 0x1.1a62633145c07p-53;

inline double two_sum(double a, double b, double &e) {
  double s = a + b;
  double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
  return s;
}

// t * (c0 + t p(t)) as hi + lo, the constant term a two-double.
inline double t_times_poly(const double *c, int n, double t, double &lo) {
  double p = c[n - 1];
  for (int i = n - 2; i >= 2; i--) p = c[i] + t * p;
  double q = t * p;
  double h = c[0] + q;
  double hl = ((c[0] - h) + q) + (__builtin_fma(t, p, -q) + c[1]);
  double r = t * h;
  lo = __builtin_fma(t, h, -r) + t * hl;
  return r;
}

// c0 + t p(t) as hi + lo, the constant term a two-double.
inline double poly_dd(const double *c, int n, double t, double &lo) {
  double p = c[n - 1];
  for (int i = n - 2; i >= 2; i--) p = c[i] + t * p;
  double q = t * p;
  double h = c[0] + q;
  lo = ((c[0] - h) + q) + (__builtin_fma(t, p, -q) + c[1]);
  return h;
}

// log|Gamma(x)| for x > 0 as hi + lo.
double lgamma_pos(double x, double &lo) {
  if (x < 0x1p-70) {
    double h = KEST_MATH(log)(x);
    lo = 0;
    return -h;
  }
  if (x < 0.75) {  // lgamma(x + 1) - log x
    double l1, h1;
    if (x < 0.25) h1 = t_times_poly(lgamma_p1, 28, x, l1);
    else h1 = poly_dd(lgamma_pm, 26, x - 0.5, l1);
    double ll;
    double lh = log_dd2(x, 0, ll);
    double e;
    double h = two_sum(h1, -lh, e);
    lo = e + (l1 - ll);
    return h;
  }
  if (x < 1.25) return t_times_poly(lgamma_p1, 28, x - 1.0, lo);
  if (x < 1.75) return poly_dd(lgamma_pm, 26, x - 1.5, lo);
  if (x <= 2.5) return t_times_poly(lgamma_p2, 28, x - 2.0, lo);
  if (x < 8) {
    // x = t + k with t in (1.5, 2.5]: lgamma(x) = lgamma(t) + log(t (t+1) ... (t+k-1)).
    double t = x, ph = 1.0, pl = 0.0;
    while (t > 2.5) {
      t -= 1.0;  // exact
      double q = ph * t;
      pl = __builtin_fma(ph, t, -q) + pl * t;
      ph = q;
    }
    double gl;
    double gh = t_times_poly(lgamma_p2, 28, t - 2.0, gl);
    double ll;
    double lh = log_dd2(ph, pl, ll);
    double e;
    double h = two_sum(lh, gh, e);
    lo = e + (ll + gl);
    return h;
  }
  // Stirling: (x - 1/2) log x - x + log(2 pi)/2 + w Q(w^2).
  double ll;
  double lh = log_dd2(x, 0, ll);
  if (x >= 0x1p52) {  // x - 1/2 is no longer exact; x (log x - 1) - (log x)/2
    double m = lh - 1.0;
    double r = x * m;
    if (r > 0x1.fffffffffffffp1023) {  // lgamma overflows beyond about 2.55e305
      lo = 0;
      return math_oflow(0);
    }
    lo = __builtin_fma(x, m, -r) + (x * ll - 0.5 * lh);
    return r;
  }
  double xm = x - 0.5;  // exact for x < 2^52
  double ph = xm * lh;
  double pl = __builtin_fma(xm, lh, -ph) + xm * ll;
  double e1;
  double h = two_sum(ph, -x, e1);
  double w = 1.0 / x, v = w * w;
  const double *q = lgamma_stirling;
  double s = w * (q[0] + v * (q[1] + v * (q[2] + v * (q[3] + v * (q[4] + v * (q[5] + v * (q[6] + v * (q[7] + v * (q[8] + v * q[9])))))))));
  double e2;
  double h2 = two_sum(h, half_log_2pi_hi, e2);
  lo = e1 + e2 + pl + (half_log_2pi_lo + s);
  return h2;
}

// |sin(pi x)| = hi + *lo for non-integral x, and the parity of floor(x) in *odd.
double abs_sinpi(double x, int *odd, double *lo) {
  double fl = __builtin_floor(x);
  *odd = int(__builtin_fmod(fl, 2.0) != 0);
  double r = x - fl;  // in (0, 1), exact
  if (r > 0.5) r = 1.0 - r;  // exact
  // sin(pi r), r in (0, 1/2]: pi r as a two-double.
  double y0 = r * pi_hi;
  double y1 = __builtin_fma(r, pi_hi, -y0) + r * pi_lo;
  double h;
  if (r <= 0.25) {
    h = kernel_sin_dd(y0, y1, lo);
  } else {
    // sin(pi r) = cos(pi (1/2 - r))
    double s = 0.5 - r;  // exact
    y0 = s * pi_hi;
    y1 = __builtin_fma(s, pi_hi, -y0) + s * pi_lo;
    h = kernel_cos_dd(y0, y1, lo);
  }
  double t = h + *lo;
  *lo = (h - t) + *lo;
  return t;
}

// log|Gamma(x)| for finite nonzero x as hi + lo, with the sign of Gamma(x). Returns false for the
// poles (non-positive integers).
bool lgamma_dd(double x, double &hi, double &lo, int &sign) {
  sign = 1;
  if (x > 0) {
    hi = lgamma_pos(x, lo);
    return true;
  }
  double a = -x;
  if (__builtin_floor(x) == x) return false;
  if (a < 0x1p-70) {
    sign = -1;
    hi = -KEST_MATH(log)(a);
    lo = 0;
    return true;
  }
  // Gamma(x) = pi / (sin(pi x) x Gamma(-x))... with |x| Gamma(|x|) = Gamma(|x| + 1).
  int odd;
  double sl;
  double s = abs_sinpi(x, &odd, &sl);
  sign = odd ? -1 : 1;
  double g1l;
  double g1h = lgamma_pos(a, g1l);
  // |x sin(pi x)| as a two-double
  double ph = a * s;
  double pl = __builtin_fma(a, s, -ph) + a * sl;
  double ll;
  double lh = log_dd2(ph, pl, ll);
  double e1, e2;
  double h = two_sum(log_pi_hi, -lh, e1);
  h = two_sum(h, -g1h, e2);
  lo = e1 + e2 + (log_pi_lo - ll - g1l);
  hi = h;
  return true;
}
}  // namespace

double lgamma_core(double x, int *sign) {
  u64 ax = asuint64(x) & 0x7fffffffffffffff;
  *sign = 1;
  if (ax >= 0x7ff0000000000000) return x * x;
  if (ax == 0) {
    *sign = (asuint64(x) >> 63) ? -1 : 1;
    return math_divzero(0);
  }
  double hi, lo;
  int s;
  if (!lgamma_dd(x, hi, lo, s)) return math_divzero(0);
  *sign = s;
  return hi + lo;
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_MATH_EXPORT double KEST_MATH(lgamma_r)(double x, int *sign) noexcept { return lgamma_core(x, sign); }
KEST_MATH_EXPORT double KEST_MATH(lgamma)(double x) noexcept { return lgamma_core(x, &KEST_SIGNGAM); }
KEST_MATH_EXPORT float KEST_MATH(lgammaf_r)(float x, int *sign) noexcept { return float(lgamma_core(x, sign)); }
KEST_MATH_EXPORT float KEST_MATH(lgammaf)(float x) noexcept { return float(lgamma_core(x, &KEST_SIGNGAM)); }

KEST_MATH_EXPORT double KEST_MATH(tgamma)(double x) noexcept {
  u64 ix = asuint64(x), ax = ix & 0x7fffffffffffffff;
  if (ax >= 0x7ff0000000000000) {
    if (ix == 0xfff0000000000000) return math_invalid(x);
    return x + x;
  }
  if (ax == 0) return math_divzero(u32(ix >> 63));
  if (x < 0 && __builtin_floor(x) == x) return math_invalid(x);
  if (x > 171.625) return math_oflow(0);
  if (x < -184) return math_uflow(__builtin_fmod(__builtin_floor(x), 2.0) != 0);
  if (ax < 0x3c90000000000000) return 1.0 / x;  // |x| < 2^-54: 1/x - gamma rounds as 1/x
  double hi, lo;
  int sign;
  lgamma_dd(x, hi, lo, sign);
  double s = hi + lo;
  lo = (hi - s) + lo;
  constexpr double invln2n = 0x1.71547652b82fep7, shift = 0x1.8p52;
  double kd = invln2n * s + shift;
  u64 ki = asuint64(kd);
  kd -= shift;
  double r = s + kd * -0x1.62e42fefa0000p-8 + kd * -0x1.cf79abc9e3b3ap-47;
  u64 bias = sign < 0 ? 0x800ull << 7 : 0;
  double res = exp_tail(r, ki, lo, __builtin_fabs(s) >= 512, bias);
  return math_check_uflow(res);
}

KEST_MATH_EXPORT float KEST_MATH(tgammaf)(float x) noexcept { return float(KEST_MATH(tgamma)(x)); }
}
