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
// jn, yn: recurrences in two doubles. jn: a series below 1, Miller's algorithm (downwards from far
// above the order) for x at or below the order, where J_n has no zero, and otherwise upwards from
// j0 and j1; yn upwards from y0 and y1. When the upward result comes out far below the previous
// order's value (a zero of the result nearby), the seeds' own error (about 2^-57) would show, so
// jn is taken from Miller's algorithm started high enough to be right to about 2^-100, and yn
// restarts from y0 and y1 formed by their Neumann series over the same J_k.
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

double y0_small(double x, double &lo) {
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
  lo = e + bl + gl;
  return s;
}

double y1_small(double x, double &lo) {
  // -(2/pi)/x as -(q + ql)
  double q = two_over_pi_hi / x;
  if (x < 0x1p-1000) {  // the other terms are below its last bit
    lo = -two_over_pi_lo / x;
    return -q;
  }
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
  lo = (e1 + e2) + (bl + cl - ql);
  return s;
}

// ---- 0.75 <= x < 32: pieces ------------------------------------------------------------------------

double piece(const double (*table)[20], double x, double &lo) {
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
  lo = __builtin_fma(t, g, -r) + (t * gl + tl * g);
  return r;
}

// ---- x >= 32: modulus and phase ----------------------------------------------------------------

// kind 0: J_n(x), kind 1: Y_n(x), for n = 0, 1 and x >= 32.
double bessel_large(int n, int kind, double x, double &lo) {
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
  if (q == 1 || q == 2) {
    ph = -ph;
    pl = -pl;
  }
  lo = pl;
  return ph;
}

// The four functions for x > 0 as hi + lo (j0, j1 also at x = 0).
double j0_pos(double x, double &lo) {
  if (x < 0.75) return j0_small(x, lo);
  if (x < 32) return piece(bessel_j0_pieces, x, lo);
  return bessel_large(0, 0, x, lo);
}
double j1_pos(double x, double &lo) {
  if (x < 0.75) {
    double l;
    double h = j1_small(x, l);
    double r = x * h;
    lo = __builtin_fma(x, h, -r) + x * l;
    return r;
  }
  if (x < 32) return piece(bessel_j1_pieces, x, lo);
  return bessel_large(1, 0, x, lo);
}
double y0_pos(double x, double &lo) {
  if (x < 0.75) return y0_small(x, lo);
  if (x < 32) return piece(bessel_y0_pieces, x, lo);
  return bessel_large(0, 1, x, lo);
}
double y1_pos(double x, double &lo) {
  if (x < 0.75) return y1_small(x, lo);
  if (x < 32) return piece(bessel_y1_pieces, x, lo);
  return bessel_large(1, 1, x, lo);
}
inline double rounded(double (*f)(double, double &), double x) {
  double lo;
  double h = f(x, lo);
  return h + lo;
}

// ---- jn, yn ----------------------------------------------------------------------------------------

struct dd {
  double hi, lo;
};
inline dd renorm(double h, double l) {
  double s = h + l;
  return {s, (h - s) + l};
}
inline dd dd_mul(dd a, dd b) {
  double p = a.hi * b.hi;
  return renorm(p, __builtin_fma(a.hi, b.hi, -p) + (a.hi * b.lo + a.lo * b.hi));
}
inline dd dd_add(dd a, dd b) {
  double e;
  double s = two_sum(a.hi, b.hi, e);
  return renorm(s, e + (a.lo + b.lo));
}
inline dd dd_neg(dd a) { return {-a.hi, -a.lo}; }
inline dd dd_div(dd a, dd b) {
  double q = a.hi / b.hi;
  dd r = dd_add(a, dd_neg(dd_mul({q, 0}, b)));
  return renorm(q, r.hi / b.hi);
}
inline dd dd_scale(dd a, double s) { return {a.hi * s, a.lo * s}; }
// 2k/x from 1/x = ih + il
inline dd two_k_over_x(int k, dd inv) {
  double t = 2.0 * k;
  double h = t * inv.hi;
  return {h, __builtin_fma(t, inv.hi, -h) + t * inv.lo};
}
inline dd reciprocal(double x) {
  double h = 1 / x;
  return {h, __builtin_fma(-h, x, 1.0) * h};
}

// Miller's algorithm in two-double arithmetic: the recurrence J(k-1) = (2k/x) J(k) - J(k+1) run down
// from m, far enough above max(n, x) that the start leaves the result right to about 2^-100 of the
// largest J(k), normalised by J0 + 2 (J2 + J4 + ...) = 1. With ys it also forms the Neumann
// series of Y0 and Y1 from the same values:
//   Y0 = (2/pi) (L J0 - 2 sum (-1)^k J(2k)/k),  L = log(x/2) + Euler's constant,
//   Y1 = (2/pi) (L J1 - J0/x - J1 + sum_{j>=1} (-1)^(j+1) (2j+1)/(j(j+1)) J(2j+1)).
// log x to about 2^-105 for positive normal x: x = 2^e f, f in [1, 2), c = 1 + i/64 next to f,
// log x = e ln2 + log c + 2 atanh((f - c)/(f + c)).
constexpr double ln2_1 = 0x1.62e42fefa3800p-1, ln2_2 = 0x1.ef35793c76730p-45, ln2_3 = 0x1.f97b57a079a19p-103;
dd log_precise(double x) {
  u64 ix = asuint64(x);
  int e = int(ix >> 52) - 1023;
  double f = asdouble((ix & 0xfffffffffffff) | 0x3ff0000000000000);
  int i = int((f - 1) * 64 + 0.5);
  double c = 1 + i * 0x1p-6;
  // s = (f - c)/(f + c): f - c exact, f + c exact in two doubles
  double d = f - c;
  double sh_e;
  double sm = two_sum(f, c, sh_e);
  dd s = dd_div({d, 0}, {sm, sh_e});
  // 2 atanh(s) = 2 s + 2 s^3/3 + 2 s^5 (1/5 + s^2/7 + ...), |s| <= 2^-8: the first two terms in
  // two doubles, the rest (below 2^-40) in double.
  dd s2 = dd_mul(s, s);
  dd s3 = dd_mul(s2, s);
  double z = s2.hi;
  double rest = 2 * s3.hi * z * (1.0 / 5 + z * (1.0 / 7 + z * (1.0 / 9 + z * (1.0 / 11))));
  dd at = dd_add(dd_scale(s, 2), dd_div(dd_scale(s3, 2), {3, 0}));
  at = dd_add(at, {rest, 0});
  dd r = dd_add({bessel_log_table[i][0], bessel_log_table[i][1]}, at);
  double ed = e;
  double p2 = ed * ln2_2;
  dd l2 = renorm(ed * ln2_1, p2);  // e ln2_1 is exact (ln2_1 has 42 bits)
  l2 = dd_add(l2, {__builtin_fma(ed, ln2_2, -p2) + ed * ln2_3, 0});
  return dd_add(l2, r);
}

constexpr double euler_hi = 0x1.2788cfc6fb619p-1, euler_lo = -0x1.6cb90701fbfabp-58;

// c sets the start m = max(n, x) + c max(n, x)^(1/3) + 6: c = 11 leaves about 2^-60 of the result,
// c = 16 about 2^-100 of the largest J(k).
dd miller(int n, double x, double c, dd *ys) {
  double top = x > n ? x : n;
  int m = int(top + c * __builtin_cbrt(top) + 6);
  m += m & 1;
  dd inv = reciprocal(x);
  dd a = {0, 0}, b = {0x1p-500, 0};  // J(m+1), J(m)
  dd jn = {0, 0}, sum = {0, 0}, s0 = {0, 0}, s1 = {0, 0};
  if (n == m) jn = b;
  for (int k = m; k > 0; k--) {
    dd t = dd_add(dd_mul(two_k_over_x(k, inv), b), dd_neg(a));  // J(k-1)
    a = b;
    b = t;
    int j = k - 1;
    if (j == n) jn = b;
    if ((j & 1) == 0) {
      sum = dd_add(sum, j ? dd_scale(b, 2) : b);
      if (ys && j) {  // -2 (-1)^(j/2) J(j) / (j/2)
        dd term = dd_mul(dd_scale(b, 2), reciprocal(j / 2));
        s0 = dd_add(s0, (j / 2) & 1 ? term : dd_neg(term));
      }
    } else if (ys && j > 1) {  // (-1)^(i+1) (2i+1)/(i(i+1)) J(2i+1), j = 2i + 1
      int i = j / 2;
      dd term = dd_mul(dd_mul(b, {double(j), 0}), reciprocal(double(i) * (i + 1)));
      s1 = dd_add(s1, (i & 1) ? term : dd_neg(term));
    }
    if (__builtin_fabs(b.hi) > 0x1p500) {  // rescale to stay in range
      b = dd_scale(b, 0x1p-1000);
      a = dd_scale(a, 0x1p-1000);
      jn = dd_scale(jn, 0x1p-1000);
      sum = dd_scale(sum, 0x1p-1000);
      s0 = dd_scale(s0, 0x1p-1000);
      s1 = dd_scale(s1, 0x1p-1000);
    }
  }
  if (ys) {
    // b = J0, a = J1 (unnormalised)
    dd L = dd_add(log_precise(0.5 * x), {euler_hi, euler_lo});
    dd tp = {two_over_pi_hi, two_over_pi_lo};
    dd j0 = dd_div(b, sum), j1 = dd_div(a, sum);
    ys[0] = dd_mul(tp, dd_add(dd_mul(L, j0), dd_div(s0, sum)));
    dd v = dd_add(dd_mul(L, j1), dd_neg(dd_mul(j0, inv)));
    v = dd_add(v, dd_neg(j1));
    ys[1] = dd_mul(tp, dd_add(v, dd_div(s1, sum)));
  }
  return dd_div(jn, sum);
}

// The upward recurrence from (a, b) = (f(0), f(1)) to f(n) in two doubles. *small is set when f(n)
// came out well below f(n-1) (a zero of f(n) nearby), *over when the values left the range.
dd upward(int n, double x, dd a, dd b, bool *small, bool *over) {
  dd inv = reciprocal(x);
  for (int k = 1; k < n; k++) {
    dd t = dd_add(dd_mul(two_k_over_x(k, inv), b), dd_neg(a));
    if (!(__builtin_fabs(t.hi) <= 0x1p1020)) {
      *over = true;
      return t;
    }
    a = b;
    b = t;
  }
  if (small) *small = __builtin_fabs(b.hi) < 0x1p-5 * __builtin_fabs(a.hi);
  return b;
}

// J_n(x) = (x/2)^n/n! (1 - q/(n+1) + q^2/(2 (n+1)(n+2)) - ...), q = x^2/4 <= 1/4.
double jn_series(int n, double x) {
  double h = 0.5 * x;
  dd p = {1, 0};
  for (int i = 1; i <= n; i++) p = dd_div(dd_mul(p, {h, 0}), {double(i), 0});
  double q = h * h, term = 1, t = 0;
  for (int k = 1; k < 20 && term != 0; k++) {
    term *= -q / (k * double(n + k));
    t += term;
  }
  dd r = dd_mul(p, {1, t});
  return r.hi + r.lo;
}

// Next to a zero only the two-double Miller values keep the relative accuracy; elsewhere for x > n
// the upward recurrence from the values of j0, j1, y0, y1 (right to about 2^-57) is enough.
constexpr double miller_limit = 2000;

double jn_pos(int n, double x) {
  if (x < 1) return jn_series(n, x);
  dd r;
  if (x <= n) {
    r = miller(n, x, 11, nullptr);
  } else {
    dd a, b;
    a.hi = j0_pos(x, a.lo);
    b.hi = j1_pos(x, b.lo);
    bool small, over = false;
    r = upward(n, x, a, b, &small, &over);
    if (small && x < miller_limit) r = miller(n, x, 16, nullptr);
  }
  return r.hi + r.lo;
}

double yn_pos(int n, double x) {
  dd a, b;
  a.hi = y0_pos(x, a.lo);
  b.hi = y1_pos(x, b.lo);
  bool small, over = false;
  dd r = upward(n, x, a, b, &small, &over);
  if (!over && small && x > n && x < miller_limit) {
    dd ys[2];
    miller(0, x, 16, ys);
    r = upward(n, x, ys[0], ys[1], nullptr, &over);
  }
  double v = r.hi + r.lo;
  if (over || !(__builtin_fabs(v) <= 0x1.fffffffffffffp1023)) return math_oflow(1);  // Y_n(x) -> -inf
  return v;
}
}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

KEST_MATH_EXPORT double KEST_MATH(j0)(double x) noexcept {
  double a = __builtin_fabs(x);
  if (!(a < __builtin_inf())) return a != a ? x + x : 0.0;
  return rounded(j0_pos, a);
}

KEST_MATH_EXPORT double KEST_MATH(j1)(double x) noexcept {
  double a = __builtin_fabs(x);
  if (!(a < __builtin_inf())) return a != a ? x + x : 0.0;
  if (a < 0x1p-1000) return math_check_uflow(0.5 * x);
  double r = rounded(j1_pos, a);
  return x < 0 ? -r : r;
}

KEST_MATH_EXPORT double KEST_MATH(y0)(double x) noexcept {
  if (x != x) return x + x;
  if (x <= 0) return x == 0 ? math_divzero(1) : math_invalid(x);
  if (x == __builtin_inf()) return 0.0;
  return rounded(y0_pos, x);
}

KEST_MATH_EXPORT double KEST_MATH(y1)(double x) noexcept {
  if (x != x) return x + x;
  if (x <= 0) return x == 0 ? math_divzero(1) : math_invalid(x);
  if (x == __builtin_inf()) return 0.0;
  return rounded(y1_pos, x);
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
  return sign * jn_pos(n, x);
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
  return sign * yn_pos(n, x);
}

KEST_MATH_EXPORT float KEST_MATH(j0f)(float x) noexcept { return float(KEST_MATH(j0)(x)); }
KEST_MATH_EXPORT float KEST_MATH(j1f)(float x) noexcept { return float(KEST_MATH(j1)(x)); }
KEST_MATH_EXPORT float KEST_MATH(y0f)(float x) noexcept { return float(KEST_MATH(y0)(x)); }
KEST_MATH_EXPORT float KEST_MATH(y1f)(float x) noexcept { return float(KEST_MATH(y1)(x)); }
KEST_MATH_EXPORT float KEST_MATH(jnf)(int n, float x) noexcept { return float(KEST_MATH(jn)(n, x)); }
KEST_MATH_EXPORT float KEST_MATH(ynf)(int n, float x) noexcept { return float(KEST_MATH(yn)(n, x)); }
}
