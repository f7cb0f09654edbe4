// Reduction of huge arguments modulo pi/2, the multi-precision way: the significand, cut into
// 24-bit pieces, is multiplied by the 24-bit chunks of 2/pi that matter at its exponent (chunks
// that only add multiples of 8 to the product are skipped; enough further chunks are taken to
// survive the worst cancellation), the integer part mod 8 gives n, and the fraction, times pi/2
// in fixed point, gives the reduced argument.
#include "math/math_data.h"
#include "math/rem_pio2_large.h"

namespace kest {
namespace {
using u128 = unsigned __int128;

constexpr int max_limbs = 24;

// Bits [pos, pos + 64) of the number whose 24-bit limbs are l[0] (most significant) .. l[n-1].
// The top limb may be wider than 24 bits.
u64 bits_at(const u64 *l, int n, int pos) {
  u64 r = 0;
  for (int k = 0; k < n; k++) {
    int lsb = 24 * (n - 1 - k);  // weight of limb k
    int sh = lsb - pos;
    if (sh >= 64 || sh <= -64) continue;
    if (sh >= 0) r |= l[k] << sh;
    else r |= l[k] >> -sh;
  }
  return r;
}

// (pi/4) * 2^256, truncated.
constexpr u64 pio4_fixed[4] = {0xc90fdaa22168c234, 0xc4c6628b80dc1cd1, 0x29024e088a67cc74,
                               0x020bbea63b139b22};
}  // namespace

int rem_pio2_large_core(const u32 *piece, int np, int q, int extra, reduced_arg &out) {
  // x = M * 2^q with M = sum piece[i] * 2^(24 (np-1-i)); the term piece[i] * chunk[j] has weight
  // 2^E with E = q + 24 (np - 2 - (i + j)). Terms with E >= 3 are multiples of 8 and skipped.
  int s0 = 0;
  while (q + 24 * (np - 2 - s0) >= 3) s0++;
  int L = extra;  // limbs of the product that are kept
  u64 acc[max_limbs] = {};
  for (int t = 0; t < L; t++) {
    int s = s0 + t;
    u64 sum = 0;
    for (int i = 0; i < np; i++) {
      int j = s - i;
      if (j < 0) continue;
      sum += u64(piece[i]) * two_over_pi_chunks[j];
    }
    acc[t] = sum;
  }
  // Carries from the least significant limb up.
  for (int t = L - 1; t > 0; t--) {
    acc[t - 1] += acc[t] >> 24;
    acc[t] &= 0xffffff;
  }
  // The limb acc[0] has weight 2^base; bits below position pt of the limb number are fraction.
  int base = q + 24 * (np - 2 - s0);
  int pt = 24 * (L - 1) - base;
  int n = int(bits_at(acc, L, pt) & 7);
  // 256 bits of fraction, most significant word first.
  u64 f[4];
  for (int w = 0; w < 4; w++) f[w] = bits_at(acc, L, pt - 64 * (w + 1));
  bool neg = f[0] >> 63;
  if (neg) {  // fraction >= 1/2: round n up and take 1 - fraction
    n++;
    u64 borrow = 1;
    for (int w = 3; w >= 0; w--) {
      u64 v = ~f[w] + borrow;
      borrow = borrow && v == 0;
      f[w] = v;
    }
  }
  // y = fraction * pi/2 = F * (pi/4 * 2^256) / 2^511, the full 512-bit product.
  u64 p[8] = {};
  for (int a = 3; a >= 0; a--) {
    u128 carry = 0;
    for (int b = 3; b >= 0; b--) {
      u128 t = u128(f[a]) * pio4_fixed[b] + p[a + b + 1] + carry;
      p[a + b + 1] = u64(t);
      carry = t >> 64;
    }
    p[a] += u64(carry);
  }
  // Normalise: the value is p (512 bits) * 2^-511.
  int lz = 0;
  int w0 = 0;
  while (w0 < 8 && p[w0] == 0) {
    w0++;
    lz += 64;
  }
  if (w0 >= 5) {  // zero (cannot happen for a finite nonzero double or binary128 input)
    out = {n & 7, neg, -100000, {0, 0, 0}};
    return n & 7;
  }
  int c = __builtin_clzll(p[w0]);
  lz += c;
  u64 m[3];
  for (int k = 0; k < 3; k++) {
    u64 hi = p[w0 + k], lo = w0 + k + 1 < 8 ? p[w0 + k + 1] : 0;
    m[k] = c ? (hi << c) | (lo >> (64 - c)) : hi;
  }
  // The leading bit of m is bit 511 - lz of p, whose weight is 2^(-lz).
  out.n = n & 7;
  out.neg = neg;
  out.exp = -lz;
  out.m[0] = m[0];
  out.m[1] = m[1];
  out.m[2] = m[2];
  return n & 7;
}

}  // namespace kest
