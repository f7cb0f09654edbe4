// fmal and sqrtl for binary128, done in integer arithmetic so that the result is rounded once, in
// the current rounding mode: fmal adds the exact 226-bit product and the addend in a 384-bit frame;
// sqrtl takes the integer square root of the significand bit pair by bit pair.
#include "math/math_internal.h"

namespace kest {
namespace {
using u128 = unsigned __int128;

constexpr int emin = -16382;  // exponent of the smallest normal
constexpr u128 implicit = u128(1) << 112;

u32 rounding_mode() {
#if defined(__aarch64__)
  return read_fpcr() & 0xc00000;
#else
  return fe_tonearest;
#endif
}

void raise_inexact() { force_eval(opaque(1.0) + 0x1p-100); }
void raise_underflow() { force_eval(opaque(0x1p-1022) * 0x1p-1022); }

// |x| = m * 2^(e - 112) with m in [2^112, 2^113) (subnormals normalised).
void unpack(ld_t x, u128 &m, int &e) {
  u128 b = asu128(x) & ~(u128(1) << 127);
  int be = int(b >> 112);
  m = b & (implicit - 1);
  if (be == 0) {
    e = emin;
    while (!(m & implicit)) {
      m <<= 1;
      e--;
    }
  } else {
    m |= implicit;
    e = be - 16383;
  }
}

// A 384-bit unsigned number, six 64-bit words, least significant first.
struct wide {
  u64 w[6] = {};
  bool zero() const {
    for (u64 v : w)
      if (v) return false;
    return true;
  }
  int msb() const {
    for (int i = 5; i >= 0; i--)
      if (w[i]) return 64 * i + 63 - __builtin_clzll(w[i]);
    return -1;
  }
  bool bit(int k) const { return k >= 0 && k < 384 && (w[k / 64] >> (k % 64) & 1); }
  // Any bit below position k set?
  bool any_below(int k) const {
    for (int i = 0; i < 6 && 64 * i < k; i++) {
      u64 v = w[i];
      if (64 * i + 64 > k) v &= (k % 64) ? (u64(1) << (k % 64)) - 1 : ~u64(0);
      if (v) return true;
    }
    return false;
  }
  // Bits [k, k + 128).
  u128 get128(int k) const {
    u128 r = 0;
    for (int b = 0; b < 128; b++)
      if (bit(k + b)) r |= u128(1) << b;
    return r;
  }
};

// v (up to 256 bits as four words) shifted left by s (s may be negative: then shifted right with
// the lost bits collected in *sticky).
wide place(const u64 *v, int nw, int s, bool *sticky) {
  wide r;
  for (int i = 0; i < nw; i++) {
    for (int b = 0; b < 64; b++) {
      if (!(v[i] >> b & 1)) continue;
      int pos = 64 * i + b + s;
      if (pos < 0) *sticky = true;
      else if (pos < 384) r.w[pos / 64] |= u64(1) << (pos % 64);
    }
  }
  return r;
}

wide add(const wide &a, const wide &b) {
  wide r;
  u64 c = 0;
  for (int i = 0; i < 6; i++) {
    u128 t = u128(a.w[i]) + b.w[i] + c;
    r.w[i] = u64(t);
    c = u64(t >> 64);
  }
  return r;
}
wide sub(const wide &a, const wide &b) {  // a >= b
  wide r;
  u64 br = 0;
  for (int i = 0; i < 6; i++) {
    u128 t = u128(a.w[i]) - b.w[i] - br;
    r.w[i] = u64(t);
    br = (t >> 64) ? 1 : 0;
  }
  return r;
}
int cmp(const wide &a, const wide &b) {
  for (int i = 5; i >= 0; i--)
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
  return 0;
}

// The value S * 2^L (S > 0, sticky: nonzero bits below S) rounded to binary128 with the sign.
ld_t round_pack(const wide &S, int L, bool sticky_in, bool neg) {
  int h = S.msb();
  int lead = h + L;  // exponent of the leading bit
  int shift = lead >= emin ? h - 112 : (emin - 112) - L;
  bool tiny = lead < emin;
  u128 m;
  bool guard = false, sticky = sticky_in;
  if (shift > 0) {
    m = S.get128(shift);
    guard = S.bit(shift - 1);
    sticky = sticky || S.any_below(shift - 1);
  } else {
    m = S.get128(0) << -shift;
  }
  bool inexact = guard || sticky;
  if (inexact) {
    u32 mode = rounding_mode();
    bool up = false;
    if (mode == fe_tonearest) up = guard && (sticky || (m & 1));
    else if (mode == fe_upward) up = !neg;
    else if (mode == fe_downward) up = neg;
    if (up) m++;
  }
  int e = shift + L + 112;  // exponent of bit 112 of m
  if (m >> 113) {
    m >>= 1;
    e++;
  }
  u128 sign = u128(neg) << 127;
  if (e > 16383) {
    ld_t huge = ldfrom(0x7ffe000000000000, 0);
    return neg ? -huge * opaque(huge) : huge * opaque(huge);
  }
  if (inexact) {
    raise_inexact();
    if (tiny) raise_underflow();
  }
  if (!(m & implicit)) return ldfrom128(sign | m);  // subnormal (or zero after no rounding)
  return ldfrom128(sign | (u128(e + 16383) << 112) | (m & (implicit - 1)));
}

bool is_special(ld_t x) { return ((asu128(x) >> 112) & 0x7fff) == 0x7fff; }
}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

KEST_MATH_EXPORT ld_t KEST_MATH(fmal)(ld_t x, ld_t y, ld_t z) noexcept {
  if (is_special(x) || is_special(y) || x == 0 || y == 0) return x * y + z;
  if (is_special(z)) return z + z;  // x*y is finite: inf stays, NaN propagates
  if (z == 0) return x * y;         // one rounding, and the sign of a product that underflows to 0
  u128 mx, my, mz;
  int ex, ey, ez;
  unpack(x, mx, ex);
  unpack(y, my, ey);
  unpack(z, mz, ez);
  bool np = (asu128(x) >> 127) != (asu128(y) >> 127);
  bool nz = asu128(z) >> 127;
  // P = mx * my (226 bits): value P * 2^(ex + ey - 224).
  u64 a[2] = {u64(mx), u64(mx >> 64)}, b[2] = {u64(my), u64(my >> 64)};
  u64 p[4] = {};
  for (int i = 0; i < 2; i++) {
    u128 c = 0;
    for (int j = 0; j < 2; j++) {
      u128 t = u128(a[i]) * b[j] + p[i + j] + c;
      p[i + j] = u64(t);
      c = t >> 64;
    }
    p[i + 2] = u64(c);
  }
  u64 q[2] = {u64(mz), u64(mz >> 64)};
  int lp = ex + ey - 224, lz = ez - 112;
  int top = (lp + 226 > lz + 113 ? lp + 226 : lz + 113) + 2;
  int L = lp < lz ? lp : lz;
  if (top - L > 380) L = top - 380;
  bool sticky = false;
  wide A = place(p, 4, lp - L, &sticky);
  wide B = place(q, 2, lz - L, &sticky);
  // At most one of them lost bits (the smaller one, far below the other).
  wide S;
  bool neg;
  if (np == nz) {
    S = add(A, B);
    neg = np;
  } else {
    int c = cmp(A, B);
    if (c == 0 && !sticky) {
      // Exact cancellation: +0, or -0 when rounding downward.
      return rounding_mode() == fe_downward ? -ld_t(0) : ld_t(0);
    }
    if (c >= 0) {
      S = sub(A, B);
      neg = np;
    } else {
      S = sub(B, A);
      neg = nz;
    }
    // The lost bits belong to the subtracted (smaller) operand: the true value is a little below.
    if (sticky) {
      wide one;
      one.w[0] = 1;
      S = sub(S, one);
    }
  }
  return round_pack(S, L, sticky, neg);
}

KEST_MATH_EXPORT ld_t KEST_MATH(sqrtl)(ld_t x) noexcept {
  u128 b = asu128(x);
  if (is_special(x)) return (b >> 127) && (b << 1) == (u128(0x7fff) << 113) ? math_invalidl(x) : x + x;
  if ((b << 1) == 0) return x;
  if (b >> 127) return math_invalidl(x);
  u128 m;
  int e;
  unpack(x, m, e);
  // x = m * 2^(e - 112); make the exponent even: R = m * 2^(116 + odd) so that the root has 115 bits.
  int odd = e & 1;
  int k = 116 + odd;  // R = m << k, value x = R * 2^(e - 112 - k), (e - 112 - k) even
  // Radicand R as 256 bits (hi, lo).
  u128 rhi = k >= 128 ? m << (k - 128) : m >> (128 - k);
  u128 rlo = k >= 128 ? 0 : m << k;
  u128 q = 0, r = 0;
  for (int i = 127; i >= 0; i--) {
    u128 word = i >= 64 ? rhi : rlo;
    int sh = 2 * (i % 64);
    u128 two = (word >> sh) & 3;
    r = (r << 2) | two;
    u128 t = (q << 2) | 1;
    if (r >= t) {
      r -= t;
      q = (q << 1) | 1;
    } else {
      q <<= 1;
    }
  }
  // sqrt(x) = q * 2^((e - 112 - k)/2), q has 115 bits: 113 + guard + one more.
  int re = (e - 112 - k) / 2;
  wide S;
  S.w[0] = u64(q);
  S.w[1] = u64(q >> 64);
  return round_pack(S, re, r != 0, false);
}
}
