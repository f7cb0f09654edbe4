// The binary128 members with their own algorithms: sinl, cosl, tanl, sincosl (reduction by the
// multi-precision method, Taylor kernels), atanl, atan2l, asinl, acosl (reduction to |u| <= 1/16
// against atan(k/8)), atanhl, cbrtl, exp2l, exp10l, hypotl.
#include "math/math_ld.h"
#include "math/rem_pio2_large.h"

namespace kest {
namespace {
using u128 = unsigned __int128;

inline bool ld_special(ld_t x) { return ((asu128(x) >> 112) & 0x7fff) == 0x7fff; }
inline bool ld_neg(ld_t x) { return asu128(x) >> 127; }
inline ld_t ld_abs(ld_t x) { return ldfrom128(asu128(x) & ~(u128(1) << 127)); }
inline int ld_exp(ld_t x) { return int((asu128(x) >> 112) & 0x7fff); }

// p(z) = c[0] + c[1] z + ... + c[n-1] z^(n-1)
inline ld_t horner_ld(const ld_t *c, int n, ld_t z) {
  ld_t p = c[n - 1];
  for (int i = n - 2; i >= 0; i--) p = c[i] + z * p;
  return p;
}

// a*b = p + e exactly (Dekker's product with 57-bit halves; no overflow for the arguments used).
inline ld_t two_prod(ld_t a, ld_t b, ld_t &e) {
  constexpr ld_t split = KEST_LD(0x1p57) + 1;
  ld_t p = a * b;
  ld_t as = split * a, ah = as - (as - a), al = a - ah;
  ld_t bs = split * b, bh = bs - (bs - b), bl = b - bh;
  e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
  return p;
}

// n/d with the rounding error of the quotient: n/d = q + *ql.
inline ld_t div_dd(ld_t n, ld_t d, ld_t &ql) {
  ld_t q = n / d;
  ld_t e;
  ld_t p = two_prod(q, d, e);
  ql = ((n - p) - e) / d;
  return q;
}

// 2^e as binary128 (normal range).
inline ld_t pow2l(int e) { return ldfrom128(u128(e + 16383) << 112); }
}  // namespace

int rem_pio2l(ld_t x, ld_t *y) {
  u128 b = asu128(x);
  int e = int((b >> 112) & 0x7fff);
  u128 m = (b & ((u128(1) << 112) - 1)) | (u128(1) << 112);
  if (e == 0) {  // subnormal: never reduced (|x| < pi/4)
    y[0] = x;
    y[1] = 0;
    return 0;
  }
  // m * 2^7 (120 bits) as five 24-bit pieces.
  u128 mp = m << 7;
  u32 piece[5];
  for (int i = 0; i < 5; i++) piece[i] = u32(mp >> (24 * (4 - i))) & 0xffffff;
  reduced_arg r;
  int n = rem_pio2_large_core(piece, 5, e - 16383 - 112 - 7, 16, r);
  // 113 + 79 bits of the reduced argument.
  u128 top = (u128(r.m[0]) << 64) | r.m[1];
  u128 hi_bits = top >> 15;  // 113 bits
  u128 lo_bits = ((top & 0x7fff) << 64 | r.m[2]) >> 15;  // next 64 + 15 - 15 = 64 bits
  ld_t hi = ld_t(hi_bits) * pow2l(r.exp - 112);
  ld_t lo = ld_t(lo_bits) * pow2l(r.exp - 112 - 64);
  ld_t y0 = hi + lo;
  ld_t y1 = (hi - y0) + lo;
  if (r.neg) {
    y0 = -y0;
    y1 = -y1;
  }
  if (ld_neg(x)) {
    y[0] = -y0;
    y[1] = -y1;
    return -n;
  }
  y[0] = y0;
  y[1] = y1;
  return n;
}

ld_t kernel_sinl(ld_t x, ld_t y, int) {
  ld_t z = x * x;
  ld_t v = z * x;
  ld_t r = horner_ld(sinl_poly + 1, 15, z);
  return x + (y - (z * (KEST_LD(0.5) * y - v * r) - v * sinl_poly[0]));
}

ld_t kernel_cosl(ld_t x, ld_t y) {
  ld_t z = x * x;
  ld_t r = z * z * horner_ld(cosl_poly, 16, z);
  ld_t hz = KEST_LD(0.5) * z;
  ld_t w = 1 - hz;
  return w + (((1 - w) - hz) + (r - x * y));
}

// tan(x + y) or -1/tan(x + y): sine and cosine as unevaluated sums, one corrected quotient.
ld_t kernel_tanl(ld_t x, ld_t y, int odd) {
  ld_t zl;
  ld_t z = two_prod(x, x, zl);
  ld_t v = z * x;
  ld_t rs = horner_ld(sinl_poly + 1, 15, z);
  ld_t sl = y - (z * (KEST_LD(0.5) * y - v * rs) - v * sinl_poly[0]);
  ld_t sh = x + sl;
  sl = (x - sh) + sl;
  ld_t rc = z * z * horner_ld(cosl_poly, 16, z);
  ld_t hz = KEST_LD(0.5) * z;
  ld_t ch = 1 - hz;
  ld_t cl = (((1 - ch) - hz) - KEST_LD(0.5) * zl) + (rc - x * y);
  ld_t t = ch + cl;  // renormalised: cl is not small against ch
  cl = (ch - t) + cl;
  ch = t;
  ld_t n = odd ? ch : sh, nl = odd ? cl : sl, d = odd ? sh : ch, dl = odd ? sl : cl;
  ld_t q = n / d;
  ld_t pe;
  ld_t p = two_prod(q, d, pe);
  ld_t res = ((n - p) - pe) + (nl - q * dl);
  ld_t r = q + res / d;
  return odd ? -r : r;
}

namespace {
// atan(t) for t >= 0 (finite), as hi + lo.
ld_t atanl_pos(ld_t t, ld_t &lo) {
  bool inv = t > 1;
  if (inv) t = 1 / t;
  // c = k/8 <= t, so that atan(c) and atan(u) do not cancel; 0 <= u < 1/8 and t - c is exact.
  int k = int(t * 8);
  ld_t c = ld_t(k) / 8;
  ld_t u = (t - c) / (1 + t * c);
  ld_t z = u * u;
  // atan(u) = u - u^3/3 + u^5/5 - ...: the series with alternating signs, in z = -u^2.
  ld_t p = horner_ld(atanl_series, 26, -z);
  ld_t s = u - u * z * p;
  ld_t h = atanl_table[k][0] + s;
  lo = ((atanl_table[k][0] - h) + s) + atanl_table[k][1];
  if (inv) {
    ld_t r = ld_pio2_hi - h;
    lo = ((ld_pio2_hi - r) - h) + (ld_pio2_lo - lo);
    return r;
  }
  return h;
}

// log(v) for positive normal v: v = 2^k m, m in [sqrt(1/2), sqrt 2), log m = 2 atanh((m-1)/(m+1)).
ld_t logl_core(ld_t v) {
  int e = ld_exp(v) - 16383;
  ld_t m = ldfrom128((asu128(v) & ((u128(1) << 112) - 1)) | (u128(16383) << 112));
  if (m > KEST_LD(1.41421356237309504880168872420969807)) {
    m *= KEST_LD(0.5);
    e++;
  }
  ld_t sl;
  ld_t s = div_dd(m - 1, m + 1, sl);  // m - 1 and m + 1 are exact here
  ld_t z = s * s;
  ld_t p = horner_ld(atanl_series, 26, z);  // atanh series
  ld_t t = s * z * p + sl;
  ld_t k = ld_t(e) * ld_ln2_hi;
  ld_t h = k + 2 * s;
  ld_t l = ((k - h) + 2 * s) + (2 * t + ld_t(e) * ld_ln2_lo);
  if (e == 0) l = 2 * t;
  return h + l;
}
}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

KEST_MATH_EXPORT ld_t KEST_MATH(sinl)(ld_t x) noexcept {
  if (ld_special(x)) return x - x;
  ld_t a = ld_abs(x);
  if (a <= ld_pio4_hi) {
    if (ld_exp(x) < 16383 - 57) return x;  // |x| < 2^-57
    return kernel_sinl(x, 0, 0);
  }
  ld_t y[2];
  int n = rem_pio2l(x, y);
  switch (n & 3) {
    case 0: return kernel_sinl(y[0], y[1], 1);
    case 1: return kernel_cosl(y[0], y[1]);
    case 2: return -kernel_sinl(y[0], y[1], 1);
    default: return -kernel_cosl(y[0], y[1]);
  }
}

KEST_MATH_EXPORT ld_t KEST_MATH(cosl)(ld_t x) noexcept {
  if (ld_special(x)) return x - x;
  ld_t a = ld_abs(x);
  if (a <= ld_pio4_hi) {
    if (ld_exp(x) < 16383 - 57) return 1 - opaque(a);
    return kernel_cosl(x, 0);
  }
  ld_t y[2];
  int n = rem_pio2l(x, y);
  switch (n & 3) {
    case 0: return kernel_cosl(y[0], y[1]);
    case 1: return -kernel_sinl(y[0], y[1], 1);
    case 2: return -kernel_cosl(y[0], y[1]);
    default: return kernel_sinl(y[0], y[1], 1);
  }
}

KEST_MATH_EXPORT ld_t KEST_MATH(tanl)(ld_t x) noexcept {
  if (ld_special(x)) return x - x;
  ld_t a = ld_abs(x);
  if (a <= ld_pio4_hi) {
    if (ld_exp(x) < 16383 - 57) return x;
    return kernel_tanl(x, 0, 0);
  }
  ld_t y[2];
  int n = rem_pio2l(x, y);
  return kernel_tanl(y[0], y[1], n & 1);
}

KEST_MATH_EXPORT void KEST_MATH(sincosl)(ld_t x, ld_t *sp, ld_t *cp) noexcept {
  if (ld_special(x)) {
    *sp = *cp = x - x;
    return;
  }
  ld_t a = ld_abs(x);
  if (a <= ld_pio4_hi) {
    *sp = KEST_MATH(sinl)(x);
    *cp = KEST_MATH(cosl)(x);
    return;
  }
  ld_t y[2];
  int n = rem_pio2l(x, y);
  ld_t s = kernel_sinl(y[0], y[1], 1), c = kernel_cosl(y[0], y[1]);
  switch (n & 3) {
    case 0: *sp = s; *cp = c; break;
    case 1: *sp = c; *cp = -s; break;
    case 2: *sp = -s; *cp = -c; break;
    default: *sp = -c; *cp = s; break;
  }
}

KEST_MATH_EXPORT ld_t KEST_MATH(atanl)(ld_t x) noexcept {
  if (ld_special(x)) {
    if (x != x) return x + x;
    return ld_neg(x) ? -(opaque(ld_pio2_hi) + ld_pio2_lo) : opaque(ld_pio2_hi) + ld_pio2_lo;
  }
  if (ld_exp(x) < 16383 - 57) return x;
  ld_t lo;
  ld_t h = atanl_pos(ld_abs(x), lo);
  ld_t r = h + lo;
  return ld_neg(x) ? -r : r;
}

KEST_MATH_EXPORT ld_t KEST_MATH(atan2l)(ld_t y, ld_t x) noexcept {
  if (x != x || y != y) return x + y;
  bool sx = ld_neg(x), sy = ld_neg(y);
  ld_t pi = opaque(ld_pi_hi) + ld_pi_lo, pio2 = opaque(ld_pio2_hi) + ld_pio2_lo;
  if (y == 0) {
    if (!sx) return y;
    return sy ? -pi : pi;
  }
  if (x == 0) return sy ? -pio2 : pio2;
  ld_t r;
  if (ld_special(x)) {
    if (ld_special(y)) r = sx ? opaque(ld_three_pio4_hi) + ld_three_pio4_lo : opaque(ld_pio4_hi) + ld_pio4_lo;
    else r = sx ? pi : 0;
    return sy ? -r : r;
  }
  if (ld_special(y)) return sy ? -pio2 : pio2;
  ld_t ax = ld_abs(x), ay = ld_abs(y);
  int d = ld_exp(y) - ld_exp(x);
  ld_t h, lo;
  if (d > 120) {
    h = ld_pio2_hi;
    lo = ld_pio2_lo;
  } else if (d < -120) {
    h = ay / ax;
    lo = 0;
    if (!sx) return sy ? -h : h;
  } else {
    ld_t tl;
    ld_t t = div_dd(ay, ax, tl);
    h = atanl_pos(t, lo);
    lo += tl / (1 + t * t);
  }
  if (sx) {
    ld_t t = ld_pi_hi - h;
    lo = ((ld_pi_hi - t) - h) + (ld_pi_lo - lo);
    h = t;
  }
  r = h + lo;
  return sy ? -r : r;
}

KEST_MATH_EXPORT ld_t KEST_MATH(asinl)(ld_t x) noexcept {
  ld_t a = ld_abs(x);
  if (!(a <= 1)) return math_invalidl(x);
  if (ld_exp(x) < 16383 - 57) return x;
  // asin x = atan(x / sqrt((1 - x)(1 + x)))
  if (a == 1) return ld_neg(x) ? -(opaque(ld_pio2_hi) + ld_pio2_lo) : opaque(ld_pio2_hi) + ld_pio2_lo;
  // 1 - a^2 = w + wl, sqrt(w + wl) = s + sl, a / (s + sl) = q + ql, all to double length.
  ld_t w, wl;
  if (a >= KEST_LD(0.5)) {
    ld_t n = 1 - a;  // exact
    ld_t d = 1 + a, dl = (1 - d) + a;
    ld_t pe;
    w = two_prod(n, d, pe);
    wl = pe + n * dl;
  } else {
    ld_t pe;
    ld_t p = two_prod(a, a, pe);
    w = 1 - p;
    wl = ((1 - w) - p) - pe;
  }
  ld_t sr = KEST_MATH(sqrtl)(w);
  ld_t se;
  ld_t sq = two_prod(sr, sr, se);
  ld_t sl = (((w - sq) - se) + wl) / (2 * sr);
  ld_t ql;
  ld_t q = div_dd(a, sr, ql);
  ql -= q * (sl / sr);
  ld_t lo;
  ld_t h = atanl_pos(q, lo);
  lo += ql / (1 + q * q);
  ld_t r = h + lo;
  return ld_neg(x) ? -r : r;
}

KEST_MATH_EXPORT ld_t KEST_MATH(acosl)(ld_t x) noexcept {
  if (!(ld_abs(x) <= 1)) return math_invalidl(x);
  if (x == 1) return 0;
  if (x == -1) return opaque(ld_pi_hi) + ld_pi_lo;
  ld_t lo;
  if (ld_abs(x) < KEST_LD(0.5)) {  // pi/2 - asin x, asin x = atan(x / sqrt(1 - x^2))
    ld_t a = ld_abs(x);
    ld_t h = atanl_pos(a / KEST_MATH(sqrtl)((1 - a) * (1 + a)), lo);
    if (ld_neg(x)) {
      h = -h;
      lo = -lo;
    }
    ld_t r = ld_pio2_hi - h;
    return r + (((ld_pio2_hi - r) - h) + (ld_pio2_lo - lo));
  }
  // acos x = 2 atan(sqrt((1 - x)/(1 + x))), the quotient and the root carried to double length.
  ld_t n = 1 - x, d = 1 + x;
  ld_t dl = ld_abs(x) <= 1 ? ((1 - d) + x) : 0;  // exact error of 1 + x
  ld_t q = n / d;
  constexpr ld_t split = KEST_LD(0x1p57) + 1;
  ld_t p = q * d;
  ld_t qs = split * q, qh = qs - (qs - q), ql0 = q - qh;
  ld_t ds = split * d, dh = ds - (ds - d), dlo = d - dh;
  ld_t pe = ((qh * dh - p) + qh * dlo + ql0 * dh) + ql0 * dlo;  // q*d = p + pe exactly
  ld_t ql = (((n - p) - pe) - q * dl) / d;
  ld_t s = KEST_MATH(sqrtl)(q);
  ld_t sl = ql / (2 * s);
  ld_t h = atanl_pos(s, lo);
  lo += sl / (1 + s * s);
  return 2 * h + 2 * lo;
}

KEST_MATH_EXPORT ld_t KEST_MATH(atanhl)(ld_t x) noexcept {
  ld_t a = ld_abs(x);
  if (!(a < 1)) {
    if (a == 1) return math_divzerol(ld_neg(x));
    return math_invalidl(x);
  }
  if (ld_exp(x) < 16383 - 57) return x;
  ld_t r;
  if (a < KEST_LD(0.5625)) {
    // atanh(a) = atanh(c) + atanh((a - c)/(1 - a c)), c = k/8, |u| <= 1/16
    int k = int(a * 8 + KEST_LD(0.5));
    ld_t c = ld_t(k) / 8;
    ld_t u = (a - c) / (1 - a * c);
    ld_t z = u * u;
    ld_t s = u + u * z * horner_ld(atanl_series, 26, z);
    r = atanhl_table[k][0] + (s + atanhl_table[k][1]);
  } else {
    // (1 + a)/(1 - a) with the errors of the sum and the quotient carried: 1 - a is exact.
    ld_t n = 1 + a, nl = (1 - n) + a;
    ld_t ql;
    ld_t q = div_dd(n, 1 - a, ql);
    ql += nl / (1 - a);
    r = KEST_LD(0.5) * (logl_core(q) + ql / q);
  }
  return ld_neg(x) ? -r : r;
}

KEST_MATH_EXPORT ld_t KEST_MATH(cbrtl)(ld_t x) noexcept {
  if (ld_special(x) || x == 0) return x + x;
  ld_t a = ld_abs(x);
  // scale into the double range, first approximation in double, two Newton steps
  int e = ld_exp(a) - 16383;
  if (ld_exp(a) == 0) e = -16382 - 112;  // subnormal: scale by a power below
  int k = e >= 0 ? e / 3 : -((-e + 2) / 3);
  ld_t m = KEST_MATH(scalbnl)(a, -3 * k);  // in [1, 8) or near for subnormals
  ld_t y = ld_t(KEST_MATH(cbrt)(double(m)));
  y = y - (y * y * y - m) / (3 * y * y);
  y = y - (y * y * y - m) / (3 * y * y);
  ld_t r = KEST_MATH(scalbnl)(y, k);
  return ld_neg(x) ? -r : r;
}

KEST_MATH_EXPORT ld_t KEST_MATH(exp2l)(ld_t x) noexcept {
  if (ld_special(x)) {
    if (x != x) return x + x;
    return ld_neg(x) ? 0 : x;
  }
  if (x >= 16384) return math_oflowl(0);
  if (x < -16495) return math_uflowl(0);
  if (ld_abs(x) < KEST_LD(0x1p-114)) return 1 + x;
  // x = k + j/64 + r, |r| <= 1/128
  ld_t t = x * 64;
  ld_t n = KEST_MATH(rintl)(t);
  ld_t r = (t - n) / 64;  // exact
  long ni = long(n);
  int j = int(ni & 63);
  int k = int((ni - j) / 64);
  ld_t p = r * horner_ld(exp2l_poly, 16, r);  // 2^r - 1
  ld_t h = exp2l_table[j][0], l = exp2l_table[j][1];
  ld_t v = h + (l + (h + l) * p);
  return KEST_MATH(scalbnl)(v, k);
}

KEST_MATH_EXPORT ld_t KEST_MATH(exp10l)(ld_t x) noexcept {
  if (ld_special(x)) {
    if (x != x) return x + x;
    return ld_neg(x) ? 0 : x;
  }
  if (x > 4933) return math_oflowl(0);
  if (x < -4966) return math_uflowl(0);
  // x log2(10) as an exact product hi + lo (Dekker's split into 57-bit halves).
  constexpr ld_t split = KEST_LD(0x1p57) + 1;
  ld_t c = ld_log2_10_hi;
  ld_t p = x * c;
  ld_t xs = split * x, xh = xs - (xs - x), xl = x - xh;
  ld_t cs = split * c, ch = cs - (cs - c), cl = c - ch;
  ld_t e = ((xh * ch - p) + xh * cl + xl * ch) + xl * cl + x * ld_log2_10_lo;
  ld_t v = KEST_MATH(exp2l)(p);
  if (ld_special(v) || v == 0) return v;  // overflowed or underflowed already
  return v + v * (e * ld_ln2_hi);
}
KEST_MATH_ALIAS(exp10l, pow10l);

KEST_MATH_EXPORT ld_t KEST_MATH(hypotl)(ld_t x, ld_t y) noexcept {
  ld_t a = ld_abs(x), b = ld_abs(y);
  if (ld_special(a) || ld_special(b)) {
    if ((ld_special(a) && a == a) || (ld_special(b) && b == b)) return ldfrom(0x7fff000000000000, 0);
    return x + y;
  }
  if (a < b) {
    ld_t t = a;
    a = b;
    b = t;
  }
  if (b == 0 || ld_exp(a) - ld_exp(b) > 115) return a + b;
  int e = ld_exp(a) - 16383;
  int s = 0;
  if (e > 8000) s = -8000;
  else if (ld_exp(b) - 16383 < -8000) s = 8000;
  a = KEST_MATH(scalbnl)(a, s);
  b = KEST_MATH(scalbnl)(b, s);
  return KEST_MATH(scalbnl)(KEST_MATH(sqrtl)(a * a + b * b), -s);
}
}
