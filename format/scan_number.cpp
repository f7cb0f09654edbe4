// The out-of-line parts of number scanning and the string cores of the strto functions.
#include "format/scan_number.h"

namespace kest {

namespace scan_detail {

f128 f128_scale(f128 y, i64 n) {
  if (n > 16383) {
    y *= f128_power_of_two(16383);
    n -= 16383;
    if (n > 16383) {
      y *= f128_power_of_two(16383);
      n -= 16383;
      if (n > 16383) n = 16383;
    }
  } else if (n < -16382) {
    // Scale by 2^-16382 * 2^113 at a time so that nothing but the last step can round.
    y *= f128_power_of_two(-16382 + 113);
    n += 16382 - 113;
    if (n < -16382) {
      y *= f128_power_of_two(-16382 + 113);
      n += 16382 - 113;
      if (n < -16382) n = -16382;
    }
  }
  return y * f128_power_of_two((int)n);
}

f128 f128_overflow(int sign) {
  volatile f128 largest = f128_from_bits(((u128)0x7ffe << 112) | f128_fraction_mask);
  f128 x = largest;
  return sign * x * x;
}

f128 f128_underflow(int sign) {
  volatile f128 smallest_normal = f128_power_of_two(-16382);
  f128 x = smallest_normal;
  return sign * x * x;
}

namespace {

constexpr u64 power_of_ten_64[20] = {1ull,
                                     10ull,
                                     100ull,
                                     1000ull,
                                     10000ull,
                                     100000ull,
                                     1000000ull,
                                     10000000ull,
                                     100000000ull,
                                     1000000000ull,
                                     10000000000ull,
                                     100000000000ull,
                                     1000000000000ull,
                                     10000000000000ull,
                                     100000000000000ull,
                                     1000000000000000ull,
                                     10000000000000000ull,
                                     100000000000000000ull,
                                     1000000000000000000ull,
                                     10000000000000000000ull};

int bit_length(u128 v) {
  u64 hi = (u64)(v >> 64);
  if (hi) return 128 - __builtin_clzll(hi);
  return (u64)v ? 64 - __builtin_clzll((u64)v) : 0;
}

}  // namespace

f128 round_small_decimal(u64 m, int q, int bits, bool negative) {
  u128 n;
  int scale = 0;
  bool sticky = false;
  if (q >= 0) {
    n = (u128)m * power_of_ten_64[q];
  } else {
    // The quotient of m * 2^s by 10^-q keeps at least 62 bits; the remainder is the sticky bit.
    int s = 127 - bit_length(m);
    u128 num = (u128)m << s;
    u64 d = power_of_ten_64[-q];
    n = num / d;
    sticky = num - n * d != 0;
    scale = -s;
  }
  int len = bit_length(n);
  if (len <= bits && !sticky) {
    return f128_exact((u64)n, scale, negative);
  }
  int drop = len - bits;
  u64 kept = (u64)(n >> drop);
  u128 rest = n & (((u128)1 << drop) - 1);
  if (rest || sticky) {
    u128 half = (u128)1 << (drop - 1);
    int tail = rest < half ? 1 : (rest == half && !sticky) ? 2 : 3;
    if (rounds_away(kept & 1, tail, negative)) ++kept;
  }
  return f128_exact(kept, scale + drop, negative);
}

f128 round_to_precision(u128 y, int tail, i64 e2, int bits, int emin, bool negative, int &err) {
  const int target_bits = bits;
  const int max_exponent = target_bits == 24 ? 127 : target_bits == 53 ? 1023 : 16383;
  // y = 2^113 has 114 bits: halve it (exactly) so that the rounding below happens at 113 bits.
  // The tail, less than one old unit, is then less than half a new one.
  if (y >> f128_mantissa_bits) {
    y >>= 1;
    ++e2;
    tail = tail ? 1 : 0;
  }
  // The unit of the result: 2^(e2 + drop), no smaller than 2^emin (the target's smallest
  // subnormal), so subnormal results keep fewer bits and values far below it keep none.
  i64 drop_wanted = f128_mantissa_bits - bits;
  if (e2 + drop_wanted < emin) drop_wanted = emin - e2;
  int drop = drop_wanted > 127 ? 127 : (int)drop_wanted;
  u128 kept;
  int cls;  // what is dropped: 0 nothing, 1 below half, 2 half, 3 above half
  if (!drop) {
    kept = y;
    cls = tail;
  } else if (drop_wanted > 114) {  // y <= 2^113 lies below half a unit
    kept = 0;
    cls = y || tail ? 1 : 0;
  } else {
    kept = y >> drop;
    u128 rest = y & (((u128)1 << drop) - 1);
    u128 half = (u128)1 << (drop - 1);
    if (rest < half)
      cls = rest || tail ? 1 : 0;
    else if (rest == half)
      cls = tail ? 3 : 2;
    else
      cls = 3;
  }
  if (cls && rounds_away(kept & 1, cls, negative)) ++kept;
  i64 e = e2 + drop_wanted;  // the value is kept * 2^e, e >= emin
  if (!kept) {
    err = ERANGE;
    return f128_from_bits((u128)negative << 127);
  }
  int n = bit_length(kept);
  if (n > f128_mantissa_bits) {  // a carry out of 2^113: exact halving
    kept >>= 1;
    ++e;
    --n;
  }
  i64 lead = e + n - 1;
  if (lead > max_exponent) {
    err = ERANGE;
    if (lead > 16383) return f128_overflow(negative ? -1 : 1);
  }
  if (cls && lead < emin + target_bits - 1) err = ERANGE;  // tiny and inexact
  u128 sign = (u128)negative << 127;
  if (lead < 1 - f128_exponent_bias)  // subnormal binary128: e >= -16494 by the unit chosen above
    return f128_from_bits(sign | kept << (e + 16494));
  return f128_from_bits(sign | (u128)(lead + f128_exponent_bias) << 112 |
                        ((kept << (f128_mantissa_bits - n)) & f128_fraction_mask));
}

}  // namespace scan_detail

f128 string_to_float(const char *s, char **end, int precision, int &err) {
  string_reader r = make_string_reader(s);
  f128 y = scan_float(r, precision, true, err);
  if (end) *end = const_cast<char *>(s) + consumed_count(r);
  return y;
}

u64 string_to_integer(const char *s, char **end, int base, u64 limit, int &err) {
  string_reader r = make_string_reader(s);
  u64 y = scan_integer(r, (unsigned)base, true, limit, err);
  if (end) *end = const_cast<char *>(s) + consumed_count(r);
  return y;
}

f128 wide_string_to_float(const wchar_t *s, usize *consumed, int precision, int &err) {
  wide_string_reader r = {s, 0, 0, ~usize(0)};
  f128 y = scan_float(r, precision, true, err);
  *consumed = (usize)consumed_count(r);
  return y;
}

u64 wide_string_to_integer(const wchar_t *s, usize *consumed, int base, u64 limit, int &err) {
  wide_string_reader r = {s, 0, 0, ~usize(0)};
  u64 y = scan_integer(r, (unsigned)base, true, limit, err);
  *consumed = (usize)consumed_count(r);
  return y;
}

}  // namespace kest
