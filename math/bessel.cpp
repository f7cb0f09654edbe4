// Bessel functions of the first and second kind, j0 j1 jn y0 y1 yn (double, and the float forms
// through them, rounded once).
//
// j0, j1, y0, y1: below 0.75 power series in x^2 (with the logarithmic part of y0 and y1 explicit);
// from 0.75 to 32 pieces of a quarter, half or whole unit on which f(x) = (x - z) G(x - c), z the
// zero of f nearest to the piece (as two doubles), so the result keeps its relative accuracy next
// to the zeros; from 32 on the modulus and phase, J = A R cos(theta), Y = A R sin(theta) with
// A = sqrt(2/(pi x)), R = 1 + u M(u) and theta = x - (2n + 1) pi/4 + a(u)/x, u = 1/x^2: theta is
// reduced modulo pi/2 with pi/4 in three parts (or by the multi-precision reduction of huge x)
// and the phase a(u)/x carried as two doubles, so that next to a zero, where theta is within a
// few ulps of a multiple of pi/2, the reduced angle is still right to about 2^-110. Every form
// ends in a two-double sum rounded once.
//
// jn, yn: yn recurs upwards from y0 and y1 (stable: Y_k grows with k); jn recurs upwards from j0
// and j1 while the order is below x and otherwise downwards from far above the order (Miller's
// algorithm), normalised by J0 + 2 (J2 + J4 + ...) = 1.
#include "math/log_core.h"
#include "math/math_data.h"
#include "math/math_internal.h"
#include "math/rem_pio2_large.h"

namespace kest {
namespace {
constexpr double two_over_pi_hi = 0x1.45f306dc9c883p-1, two_over_pi_lo = -0x1.6b01ec5417056p-55;
constexpr double sqrt_2_over_pi_hi = 0x1.9884533d43651p-1, sqrt_2_over_pi_lo = -0x1.cbc0d30ebfd15p-55;
constexpr double pio4_1 = 0x1.921fb54442d18p-1, pio4_2 = 0x1.1a62633145c07p-55, pio4_3 = -0x1.f1976b7ed8fbcp-111;
constexpr double ln2_hi = 0x1.62e42fefa39efp-1, ln2_lo = 0x1.abc9e3b39803fp-56;

// Exact sum a + b = s + e.
inline double two_sum(double a, double b, double &e) {
  double s = a + b;
  double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
  return s;
}

inline double horner(const double *c, int n, double t) {
  double p = c[n - 1];
  for (int i = n - 2; i >= 0; i--) p = c[i] + t * p;
  return p;
}

// c0 + t (c1 + t H(t)) as hi + lo, with c0 = c[0] + c[1], c1 = c[2] + c[3], H = c[4..n-1], and t
// having the low part tl: the first two steps are carried as two doubles.
inline double poly_dd(const double *c, int n, double t, double tl, double &lo) {
  double h = horner(c + 4, n - 4, t);
  double p = t * h;
  double pe = __builtin_fma(t, h, -p);
  double e;
  double r = two_sum(c[2], p, e);
  double rl = e + pe + c[3];
  double q = t * r;
  double qe = __builtin_fma(t, r, -q) + (t * rl + tl * r);
  double g = two_sum(c[0], q, e);
  lo = e + qe + c[1];
  return g;
}

// ---- x below 0.75 ---------------------------------------------------------------------------------

inline double j0_small(double x, double &lo) {
  double z = x * x, zl = __builtin_fma(x, x, -z);
  return poly_dd(bessel_j0_small, 14, z, zl, lo);
}
// j1(x) / x
inline double j1_small(double x, double &lo) {
  double z = x * x, zl = __builtin_fma(x, x, -z);
  return poly_dd(bessel_j1_small, 14, z, zl, lo);
}

// log x as hi + lo, x positive and finite (subnormal included).
inline double log_two(double x, double &lo) {
  if (x >= 0x1p-1022) return log_dd2(x, 0, lo);
  double h = log_dd2(x * 0x1p200, 0, lo), e;
  double s = two_sum(h, -200 * ln2_hi, e);  // 200 ln2_hi is exact
  lo += e - 200 * ln2_lo;
  return s;
}

// (2/pi) a b for a = ah + al, b = bh + bl, as hi + lo.
inline double two_over_pi_product(double ah, double al, double bh, double bl, double &lo) {
  double p = ah * bh;
  double pe = __builtin_fma(ah, bh, -p) + (ah * bl + al * bh);
  double r = p * two_over_pi_hi;
  lo = __builtin_fma(p, two_over_pi_hi, -r) + (p * two_over_pi_lo + pe * two_over_pi_hi);
  return r;
}

double y0_small(double x) {
  double jl, ll;
  double jh = j0_small(x, jl);
  double lh = log_two(x, ll);
  double bl;
  double b = two_over_pi_product(jh, jl, lh, ll, bl);
  double z = x * x, zl = __builtin_fma(x, x, -z);
  double gl;
  double g = poly_dd(bessel_y0_small, 15, z, zl, gl);
  double e;
  double s = two_sum(b, g, e);
  return s + (e + bl + gl);
}

double y1_small(double x) {
  // -(2/pi)/x as -(q + ql)
  double q = two_over_pi_hi / x;
  if (x < 0x1p-1000) return -q - two_over_pi_lo / x;  // the other terms are below its last bit
  double ql = (__builtin_fma(-q, x, two_over_pi_hi) + two_over_pi_lo) / x;
  double gl;
  double g = j1_small(x, gl);
  double jh = x * g, jl = __builtin_fma(x, g, -jh) + x * gl;
  double ll;
  double lh = log_two(x, ll);
  double bl;
  double b = two_over_pi_product(jh, jl, lh, ll, bl);
  double z = x * x, zl = __builtin_fma(x, x, -z);
  double pl;
  double p = poly_dd(bessel_y1_small, 15, z, zl, pl);
  double c = x * p, cl = __builtin_fma(x, p, -c) + x * pl;
  double e1, e2;
  double s = two_sum(-q, b, e1);
  s = two_sum(s, c, e2);
  return s + ((e1 + e2) + (bl + cl - ql));
}

// ---- 0.75 <= x < 32: pieces ------------------------------------------------------------------------

double piece(const double (*table)[20], double x) {
  int i;
  double c;
  if (x < 2) {
    i = int(4 * x) - 3;  // [0.75, 1), then quarter units
    c = (i + 3) * 0.25 + 0.125;
  } else if (x < 4) {
    i = int(2 * x) + 1;  // half units
    c = (i - 1) * 0.5 + 0.25;
  } else {
    i = int(x) + 5;  // units
    c = (i - 5) + 0.5;
  }
  const double *p = table[i];
  double gl;
  double g = poly_dd(p + 2, 18, x - c, 0, gl);
  double te;
  double t = two_sum(x, -p[0], te);
  double tl = te - p[1];
  double r = t * g;
  return r + (__builtin_fma(t, g, -r) + (t * gl + tl * g));
}

// ---- x >= 32: modulus and phase ----------------------------------------------------------------

// kind 0: J_n(x), kind 1: Y_n(x), for n = 0, 1 and x >= 32.
double bessel_large(int n, int kind, double x) {
  // 1/x and u = 1/x^2 as two doubles
  double ih = 1 / x;
  double il = __builtin_fma(-ih, x, 1.0) * ih;
  double uh = ih * ih;
  double ul = __builtin_fma(ih, ih, -uh) + 2 * ih * il;
  // a(u): the tail in double, the first seven coefficients as two doubles
  const double *a = n ? bessel_phase1 : bessel_phase0;
  double sh = horner(a + 14, 9, uh), sl = 0;
  for (int k = 6; k >= 0; k--) {
    double p = uh * sh;
    double pe = __builtin_fma(uh, sh, -p) + (uh * sl + ul * sh);
    double e;
    sh = two_sum(a[2 * k], p, e);
    sl = e + pe + a[2 * k + 1];
  }
  // alpha = a(u)/x
  double ah = sh * ih;
  double al = __builtin_fma(sh, ih, -ah) + (sh * il + sl * ih);
  // w = x + alpha - N pi/4 with N odd, |w| <= ~pi/4; theta = w + m pi/2.
  double wh, wl;
  int m;
  if (x < 0x1p28) {
    double k = __builtin_floor((x + ah) * two_over_pi_hi);
    double fn = 2 * k + 1;
    double p1 = fn * pio4_1, p1e = __builtin_fma(fn, pio4_1, -p1);
    double p2 = fn * pio4_2, p2e = __builtin_fma(fn, pio4_2, -p2);
    double d = x - p1;  // exact
    double e1, e2, e3;
    double s = two_sum(d, -p1e, e1);
    s = two_sum(s, -p2, e2);
    s = two_sum(s, ah, e3);
    double lo = (e1 + e2 + e3) + (al - p2e - fn * pio4_3);
    wh = s + lo;
    wl = (s - wh) + lo;
    m = int(k) - n;
  } else {
    // x - n' pi/2 = y to 192 bits, then w = y -+ pi/4.
    u64 ix = asuint64(x);
    int ex = int(ix >> 52 & 0x7ff);
    u64 mant = (ix & 0xfffffffffffff) | (1ull << 52);
    u32 piece3[3] = {u32(mant >> 29), u32(mant >> 5 & 0xffffff), u32((mant & 0x1f) << 19)};
    reduced_arg r;
    int np = rem_pio2_large_core(piece3, 3, ex - 1075 - 19, 10, r);
    double y1 = double(r.m[0] >> 11) * __builtin_ldexp(1.0, r.exp - 52);
    double y2 = double((r.m[0] & 0x7ff) << 42 | r.m[1] >> 22) * __builtin_ldexp(1.0, r.exp - 105);
    double y3 = double((r.m[1] & 0x3fffff) << 31 | r.m[2] >> 33) * __builtin_ldexp(1.0, r.exp - 158);
    if (r.neg) {
      y1 = -y1;
      y2 = -y2;
      y3 = -y3;
    }
    double sg = y1 >= 0 ? 1.0 : -1.0;  // N = 2 n' + sg
    double e1, e2, e3, e4;
    double s = two_sum(y1, -sg * pio4_1, e1);
    s = two_sum(s, y2, e2);
    s = two_sum(s, -sg * pio4_2, e3);
    s = two_sum(s, ah, e4);
    double lo = (e1 + e2 + e3 + e4) + (y3 - sg * pio4_3 + al);
    wh = s + lo;
    wl = (s - wh) + lo;
    m = np + (sg > 0 ? 0 : -1) - n;
  }
  // cos(theta) for J, sin(theta) = cos(theta - pi/2) for Y
  int q = (m + (kind ? 3 : 0)) & 3;
  double kh, kl;
  kh = (q & 1) ? kernel_sin_dd(wh, wl, &kl) : kernel_cos_dd(wh, wl, &kl);
  double ks = kh + kl;  // renormalised: the kernels leave a large low part
  kl = (kh - ks) + kl;
  kh = ks;
  // A R = sqrt(2/pi) (1 + u M(u)) / sqrt(x)
  double rm = uh * horner(n ? bessel_modulus1 : bessel_modulus0, 8, uh);
  double sx = __builtin_sqrt(x);
  double sxl = __builtin_fma(-sx, sx, x) / (2 * sx);
  double nl = sqrt_2_over_pi_hi * rm + sqrt_2_over_pi_lo;
  double ah2 = sqrt_2_over_pi_hi / sx;
  double al2 = (__builtin_fma(-ah2, sx, sqrt_2_over_pi_hi) + nl - ah2 * sxl) / sx;
  double ph = ah2 * kh;
  double pl = __builtin_fma(ah2, kh, -ph) + (ah2 * kl + al2 * kh);
  double res = ph + pl;
  return (q == 1 || q == 2) ? -res : res;
}

double j0_pos(double x) {
  if (x < 0.75) {
    double lo;
    double h = j0_small(x, lo);
    return h + lo;
  }
  if (x < 32) return piece(bessel_j0_pieces, x);
  return bessel_large(0, 0, x);
}
double j1_pos(double x) {
  if (x < 0.75) {
    double lo;
    double h = j1_small(x, lo);
    double r = x * h;
    return r + (__builtin_fma(x, h, -r) + x * lo);
  }
  if (x < 32) return piece(bessel_j1_pieces, x);
  return bessel_large(1, 0, x);
}
}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

KEST_MATH_EXPORT double KEST_MATH(j0)(double x) noexcept {
  double a = __builtin_fabs(x);
  if (!(a < __builtin_inf())) return a != a ? x + x : 0.0;
  return j0_pos(a);
}

KEST_MATH_EXPORT double KEST_MATH(j1)(double x) noexcept {
  double a = __builtin_fabs(x);
  if (!(a < __builtin_inf())) return a != a ? x + x : 0.0;
  if (a < 0x1p-1000) return math_check_uflow(0.5 * x);
  double r = j1_pos(a);
  return x < 0 ? -r : r;
}

KEST_MATH_EXPORT double KEST_MATH(y0)(double x) noexcept {
  if (x != x) return x + x;
  if (x <= 0) return x == 0 ? math_divzero(1) : math_invalid(x);
  if (x == __builtin_inf()) return 0.0;
  if (x < 0.75) return y0_small(x);
  if (x < 32) return piece(bessel_y0_pieces, x);
  return bessel_large(0, 1, x);
}

KEST_MATH_EXPORT double KEST_MATH(y1)(double x) noexcept {
  if (x != x) return x + x;
  if (x <= 0) return x == 0 ? math_divzero(1) : math_invalid(x);
  if (x == __builtin_inf()) return 0.0;
  if (x < 0.75) return y1_small(x);
  if (x < 32) return piece(bessel_y1_pieces, x);
  return bessel_large(1, 1, x);
}

KEST_MATH_EXPORT double KEST_MATH(jn)(int n, double x) noexcept {
  if (x != x) return x + x;
  int sign = 1;
  if (n < 0) {
    n = -n;  // J(-n) = (-1)^n J(n)
    if (n & 1) sign = -sign;
  }
  if (n == 0) return KEST_MATH(j0)(x);
  if (x < 0) {
    x = -x;
    if (n & 1) sign = -sign;
  }
  if (n == 1) return sign * KEST_MATH(j1)(x);
  if (x == __builtin_inf() || x == 0) return sign * 0.0;
  double r;
  if (x > n) {
    // Forward recurrence J(k+1) = (2k/x) J(k) - J(k-1), stable while k < x.
    double a = j0_pos(x), b = j1_pos(x);
    for (int k = 1; k < n; k++) {
      double t = (2.0 * k / x) * b - a;
      a = b;
      b = t;
    }
    r = b;
  } else {
    // Backward recurrence from far above n (Miller), normalised with J0 + 2 (J2 + J4 + ...) = 1.
    int m = 2 * ((n + int(__builtin_sqrt(40.0 * n)) + 10) / 2) + (x > 50 ? int(x) : 0);
    double a = 0, b = 0x1p-500, jn_val = 0, sum = 0;
    for (int k = m; k > 0; k--) {
      double t = (2.0 * k / x) * b - a;  // J(k-1)
      a = b;
      b = t;
      if (k - 1 == n) jn_val = b;
      if (((k - 1) & 1) == 0) sum += (k - 1 == 0) ? b : 2 * b;
      if (__builtin_fabs(b) > 0x1p500) {  // rescale to stay in range
        b *= 0x1p-1000;
        a *= 0x1p-1000;
        jn_val *= 0x1p-1000;
        sum *= 0x1p-1000;
      }
    }
    r = jn_val / sum;
  }
  return sign * r;
}

KEST_MATH_EXPORT double KEST_MATH(yn)(int n, double x) noexcept {
  if (x != x) return x + x;
  int sign = 1;
  if (n < 0) {
    n = -n;  // Y(-n) = (-1)^n Y(n)
    if (n & 1) sign = -1;
  }
  if (n == 0) return KEST_MATH(y0)(x);
  if (x <= 0) return x == 0 ? -sign * -math_divzero(1) : math_invalid(x);
  if (n == 1) return sign * KEST_MATH(y1)(x);
  if (x == __builtin_inf()) return 0.0;
  double a = KEST_MATH(y0)(x), b = KEST_MATH(y1)(x);
  for (int k = 1; k < n && b > -__builtin_inf(); k++) {
    double t = (2.0 * k / x) * b - a;
    a = b;
    b = t;
  }
  if (b == -__builtin_inf()) return sign * math_oflow(1);
  return sign * b;
}

KEST_MATH_EXPORT float KEST_MATH(j0f)(float x) noexcept { return float(KEST_MATH(j0)(x)); }
KEST_MATH_EXPORT float KEST_MATH(j1f)(float x) noexcept { return float(KEST_MATH(j1)(x)); }
KEST_MATH_EXPORT float KEST_MATH(y0f)(float x) noexcept { return float(KEST_MATH(y0)(x)); }
KEST_MATH_EXPORT float KEST_MATH(y1f)(float x) noexcept { return float(KEST_MATH(y1)(x)); }
KEST_MATH_EXPORT float KEST_MATH(jnf)(int n, float x) noexcept { return float(KEST_MATH(jn)(n, x)); }
KEST_MATH_EXPORT float KEST_MATH(ynf)(int n, float x) noexcept { return float(KEST_MATH(yn)(n, x)); }
}
