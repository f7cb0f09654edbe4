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

// k * 2^e for 1 <= k < 2^64, built from the fields; exact (the caller keeps the result normal).
f128 scaled_integer(u64 k, int e) {
  int n = bit_length(k);
  u128 significand = (u128)k << (113 - n);  // leading bit at 112
  int exponent = e + n - 1;
  return f128_from_bits(((u128)(exponent + f128_exponent_bias) << 112) | (significand & f128_fraction_mask));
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
    sticky = num % d != 0;
    scale = -s;
  }
  int len = bit_length(n);
  if (len <= bits && !sticky) {
    f128 r = scaled_integer((u64)n, scale);
    return negative ? -r : r;
  }
  int drop = len - bits;
  u64 kept = (u64)(n >> drop);
  u128 rest = n & (((u128)1 << drop) - 1);
  if (rest || sticky) {
    u128 half = (u128)1 << (drop - 1);
    int tail = rest < half ? 1 : (rest == half && !sticky) ? 2 : 3;
    if (rounds_away(kept & 1, tail, negative)) ++kept;
  }
  f128 r = scaled_integer(kept, scale + drop);
  return negative ? -r : r;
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

}  // namespace kest
