// Bessel functions of the first and second kind, j0 j1 jn y0 y1 yn (double, and the float forms
// through them). Below 1: polynomials in x^2 (with the logarithmic part of y0, y1 explicit);
// from 1 to 20: polynomials on unit pieces, with the zeros inside factored out; from 8 on the asymptotic form
// sqrt(2/(pi x)) (P cos(x - phase) -+ Q sin(x - phase)) with P, xQ fitted in 64/x^2, and the
// circular functions of x - phase taken from sin x and cos x so that the argument is reduced
// exactly. jn and yn recur from the first two orders (downwards for jn when n > x).
#include "math/math_data.h"
#include "math/math_internal.h"

namespace kest {
namespace {
constexpr double two_over_pi = 0x1.45f306dc9c883p-1;

inline double horner(const double *c, int n, double t) {
  double p = c[n - 1];
  for (int i = n - 2; i >= 0; i--) p = c[i] + t * p;
  return p;
}

// A unit piece: G(x - centre), times (x - z) when the piece holds a zero z = c[0] + c[1].
inline double piece(const double *c, double x, double centre) {
  double g = horner(c + 2, 20, x - centre);
  if (c[0] == 0) return g;
  return g * ((x - c[0]) - c[1]);
}

// n = 0 or 1, x >= 20: the asymptotic form; kind 0 for j, 1 for y.
double bessel_asym(int n, int kind, double x) {
  double u = 64 / (x * x);
  double p = horner(n ? bessel_p1_asym : bessel_p0_asym, 17, u);
  double q = horner(n ? bessel_q1_asym : bessel_q0_asym, 17, u) / x;
  // sin and cos of chi = x - (2n + 1) pi/4 from the exact reduction of x: x = y + m pi/2 with
  // |y| <= pi/4, so chi = (y - (2n + 1) pi/4) + m pi/2, reduced again to |u| <= pi/4.
  double y[2];
  int m = rem_pio2(x, y);
  constexpr double pio4_hi = 0x1.921fb54442d18p-1, pio4_lo = 0x1.1a62633145c07p-55;
  constexpr double pio2_hi = 0x1.921fb54442d18p0, pio2_lo = 0x1.1a62633145c07p-54;
  double uh = y[0] - pio4_hi;
  double ul = ((-pio4_hi - uh) + y[0]) + (y[1] - pio4_lo);  // |pi/4| >= |y0|
  if (n == 1) {  // a further -pi/2: chi = x - 3pi/4
    m -= 1;
  }
  if (uh < -pio4_hi) {  // u in [-pi/2, -pi/4): add pi/2
    double t = uh + pio2_hi;
    ul = ((pio2_hi - t) + uh) + (ul + pio2_lo);
    uh = t;
    m -= 1;
  }
  double su = kernel_sin(uh, ul, 1), cu = kernel_cos(uh, ul);
  double ss, cc;
  switch (m & 3) {  // sin and cos of u + m pi/2
    case 0: ss = su; cc = cu; break;
    case 1: ss = cu; cc = -su; break;
    case 2: ss = -su; cc = -cu; break;
    default: ss = -cu; cc = su; break;
  }
  double a = 0x1.9884533d43651p-1 / __builtin_sqrt(x);  // sqrt(2/pi) / sqrt(x)
  if (kind == 0) return a * (p * cc - q * ss);
  return a * (p * ss + q * cc);
}

double j0_pos(double x) {
  if (x < 1) return horner(bessel_j0_small, 21, x * x);
  if (x < 20) {
    int k = int(x) - 1;
    return piece(bessel_j0_mid[k], x, k + 1.5);
  }
  return bessel_asym(0, 0, x);
}
double j1_pos(double x) {
  if (x < 1) return x * horner(bessel_j1_small, 21, x * x);
  if (x < 20) {
    int k = int(x) - 1;
    return piece(bessel_j1_mid[k], x, k + 1.5);
  }
  return bessel_asym(1, 0, x);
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
  if (x >= 0.75 && x < 1.25) return piece(bessel_y0_zero1, x, 1.0);  // around the first zero
  if (x < 1) return two_over_pi * j0_pos(x) * KEST_MATH(log)(x) + horner(bessel_y0_small, 21, x * x);
  if (x < 20) {
    int k = int(x) - 1;
    return piece(bessel_y0_mid[k], x, k + 1.5);
  }
  return bessel_asym(0, 1, x);
}

KEST_MATH_EXPORT double KEST_MATH(y1)(double x) noexcept {
  if (x != x) return x + x;
  if (x <= 0) return x == 0 ? math_divzero(1) : math_invalid(x);
  if (x == __builtin_inf()) return 0.0;
  if (x < 0x1p-1022) return math_oflow(1);  // -2/(pi x) overflows
  if (x < 1)
    return two_over_pi * (j1_pos(x) * KEST_MATH(log)(x) - 1 / x) + x * horner(bessel_y1_small, 21, x * x);
  if (x < 20) {
    int k = int(x) - 1;
    return piece(bessel_y1_mid[k], x, k + 1.5);
  }
  return bessel_asym(1, 1, x);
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
