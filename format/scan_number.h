// Number scanning for the strto family and the scanf engine: scan_integer and scan_float read
// through a limited reader and stop at the first byte that cannot continue the number.
//
// A limited reader is any record with these four operations (found by overload resolution, so the
// stream of the stdio subsystem becomes one by adding its own four):
//   int  limited_getc(R &)              next byte as an unsigned char value, or -1 at the end
//   void limited_unget(R &)             gives back the byte just read (nothing after the end)
//   void set_input_limit(R &, i64 n)    limit to n more bytes (0: none) and restart the count
//   i64  consumed_count(R &)            bytes consumed since the last set_input_limit
// The scanners are templates over the reader; string_reader is the reader of the strto functions.
//
// partial_ok is true for the strto functions, which may give back several bytes so that a prefix
// that fails leaves the end pointer after the longest valid number. Failures report an error
// number through `err` (the caller decides whether it becomes errno); nothing else is global.
#pragma once

#include <errno.h>

#include "format/binary128.h"
#include "format/format.h"
#include "support/types.h"

namespace kest {

// A NUL-terminated string as a limited reader. The NUL is a byte that ends every number, so the
// reader never needs an end of its own; bytes are only ever given back after being read.
struct string_reader {
  const unsigned char *pos;
  const unsigned char *start;  // where consumed_count counts from
};

inline string_reader make_string_reader(const char *s) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
  return {p, p};
}
inline int limited_getc(string_reader &r) { return *r.pos++; }
inline void limited_unget(string_reader &r) { --r.pos; }
inline void set_input_limit(string_reader &r, i64) { r.start = r.pos; }
inline i64 consumed_count(string_reader &r) { return r.pos - r.start; }

namespace scan_detail {

// Digit values indexed by byte + 1 (so that -1, the end, maps to entry 0): 0-9 for digits, 10-35
// for letters of either case, 255 for everything else.
struct digit_table_record {
  u8 value[257];
};
constexpr digit_table_record build_digit_table() {
  digit_table_record t{};
  for (int i = 0; i < 257; ++i) t.value[i] = 255;
  for (int c = '0'; c <= '9'; ++c) t.value[c + 1] = (u8)(c - '0');
  for (int c = 'A'; c <= 'Z'; ++c) t.value[c + 1] = (u8)(c - 'A' + 10);
  for (int c = 'a'; c <= 'z'; ++c) t.value[c + 1] = (u8)(c - 'a' + 10);
  return t;
}
inline constexpr digit_table_record digit_value_table = build_digit_table();
inline unsigned digit_value(int c) { return digit_value_table.value[c + 1]; }

inline bool is_space(int c) { return c == ' ' || (unsigned)(c - '\t') < 5; }
inline bool is_decimal(int c) { return (unsigned)(c - '0') < 10; }

inline constexpr i64 no_exponent = -0x7fffffffffffffffLL - 1;

// binary128 helpers that need no library: all exact, by construction of the fields.
inline f128 f128_copysign(f128 x, f128 s) {
  u128 b = (f128_bits(x) & ~((u128)1 << 127)) | (f128_bits(s) & ((u128)1 << 127));
  return f128_from_bits(b);
}
inline f128 f128_abs(f128 x) { return f128_from_bits(f128_bits(x) & ~((u128)1 << 127)); }

// k * 2^e with a sign, built from the fields: exact for 1 <= k < 2^64 when the result is normal.
inline f128 f128_exact(u64 k, int e, bool negative) {
  int n = 64 - __builtin_clzll(k);
  u128 significand = (u128)k << (113 - n);  // leading bit at 112
  u128 b = ((u128)(e + n - 1 + f128_exponent_bias) << 112) | (significand & f128_fraction_mask);
  return f128_from_bits(b | (u128)negative << 127);
}

// Widening of a normal or zero double, by its fields.
inline f128 f128_from_double(double d) {
  u64 b;
  __builtin_memcpy(&b, &d, 8);
  u128 sign = (u128)(b >> 63) << 127;
  u64 field = (b >> 52) & 0x7ff;
  if (!field) return f128_from_bits(sign);
  return f128_from_bits(sign | (u128)(field - 1023 + f128_exponent_bias) << 112 | (u128)(b & ((1ull << 52) - 1)) << 60);
}

inline f128 f128_from_float(float f) {
  u32 b;
  __builtin_memcpy(&b, &f, 4);
  u128 sign = (u128)(b >> 31) << 127;
  u32 field = (b >> 23) & 0xff;
  if (!field) return f128_from_bits(sign);
  return f128_from_bits(sign | (u128)(field - 127 + f128_exponent_bias) << 112 | (u128)(b & ((1u << 23) - 1)) << 89);
}

// x * 2^n with one final rounding (the intermediate steps are exact).
f128 f128_scale(f128 x, i64 n);

// Overflow and underflow done by real arithmetic, so that the floating-point flags are raised and
// the rounding mode picks infinity or the largest finite value (and zero or the smallest).
f128 f128_overflow(int sign);
f128 f128_underflow(int sign);

// The final rounding of the decimal scanner: the value is (y + tail) * 2^e2 with an integer
// 2^112 < y <= 2^113 and a tail below one unit of y (0: none, 1: below half, 2: half, 3: above).
// Rounds to `bits` bits (fewer for a subnormal result of the target type whose smallest
// subnormal is 2^emin) once, in the current mode, by integer arithmetic; sets ERANGE on overflow
// and on an inexact result below the target's normal range.
f128 round_to_precision(u128 y, int tail, i64 e2, int bits, int emin, bool negative, int &err);

// An exact conversion for a decimal m * 10^q with m < 2^64 and |q| <= 19 into a binary value of
// `bits` significant bits (24 or 53), rounded once in the current mode; see scan_number.cpp.
f128 round_small_decimal(u64 m, int q, int bits, bool negative);

}  // namespace scan_detail

template <class R> i64 scan_exponent(R &__restrict f, bool partial_ok) {
  using namespace scan_detail;
  int c = limited_getc(f);
  bool neg = false;
  if (c == '+' || c == '-') {
    neg = c == '-';
    c = limited_getc(f);
    if (!is_decimal(c) && partial_ok) limited_unget(f);
  }
  if (!is_decimal(c)) {
    limited_unget(f);
    return no_exponent;
  }
  int x = 0;
  for (; is_decimal(c) && x < int_max / 10; c = limited_getc(f)) x = 10 * x + c - '0';
  i64 y = x;
  for (; is_decimal(c) && y < 0x7fffffffffffffffLL / 100; c = limited_getc(f)) y = 10 * y + c - '0';
  for (; is_decimal(c); c = limited_getc(f)) {}
  limited_unget(f);
  return neg ? -y : y;
}

template <class R> u64 scan_integer(R &__restrict f, unsigned base, bool partial_ok, u64 limit, int &err) {
  using namespace scan_detail;
  if (base > 36 || base == 1) {
    err = EINVAL;
    return 0;
  }
  int c;
  while (is_space(c = limited_getc(f))) {}
  u64 neg = 0;
  if (c == '+' || c == '-') {
    neg = -(u64)(c == '-');
    c = limited_getc(f);
  }
  if ((base == 0 || base == 16) && c == '0') {
    c = limited_getc(f);
    if ((c | 32) == 'x') {
      c = limited_getc(f);
      if (digit_value(c) >= 16) {
        limited_unget(f);
        if (partial_ok)
          limited_unget(f);
        else
          set_input_limit(f, 0);
        return 0;
      }
      base = 16;
    } else if (base == 0) {
      base = 8;
    }
  } else {
    if (base == 0) base = 10;
    if (digit_value(c) >= base) {
      limited_unget(f);
      set_input_limit(f, 0);
      err = EINVAL;
      return 0;
    }
  }

  u64 y;
  if (base == 10) {
    u32 x = 0;
    for (; is_decimal(c) && x <= 0xffffffffu / 10 - 1; c = limited_getc(f)) x = x * 10 + (unsigned)(c - '0');
    y = x;
    for (; is_decimal(c) && y <= ~0ull / 10 && 10 * y <= ~0ull - (unsigned)(c - '0'); c = limited_getc(f))
      y = y * 10 + (unsigned)(c - '0');
  } else if (!(base & (base - 1))) {
    int bs = "\0\1\2\4\7\3\6\5"[(0x17 * base) >> 5 & 7];
    u32 x = 0;
    for (; digit_value(c) < base && x <= 0xffffffffu / 32; c = limited_getc(f)) x = x << bs | digit_value(c);
    y = x;
    for (; digit_value(c) < base && y <= ~0ull >> bs; c = limited_getc(f)) y = y << bs | digit_value(c);
  } else {
    u32 x = 0;
    for (; digit_value(c) < base && x <= 0xffffffffu / 36 - 1; c = limited_getc(f)) x = x * base + digit_value(c);
    y = x;
    for (; digit_value(c) < base && y <= ~0ull / base && base * y <= ~0ull - digit_value(c); c = limited_getc(f))
      y = y * base + digit_value(c);
  }
  if (digit_value(c) < base) {
    for (; digit_value(c) < base; c = limited_getc(f)) {}
    err = ERANGE;
    y = limit;
    if (limit & 1) neg = 0;
  }
  limited_unget(f);
  if (y >= limit) {
    if (!(limit & 1) && !neg) {
      err = ERANGE;
      return limit - 1;
    }
    if (y > limit) {
      err = ERANGE;
      return limit;
    }
  }
  return (y ^ neg) - neg;
}

template <class R> f128 scan_hex_float(R &__restrict f, int bits, int emin, int sign, bool partial_ok, int &err) {
  using namespace scan_detail;
  const int target_bits = bits;
  u32 x = 0;
  f128 y = 0;
  f128 scale = 1;
  f128 bias = 0;
  bool got_tail = false, got_radix = false, got_digit = false;
  i64 rp = 0, dc = 0, e2 = 0;
  int c = limited_getc(f);

  for (; c == '0'; c = limited_getc(f)) got_digit = true;
  if (c == '.') {
    got_radix = true;
    c = limited_getc(f);
    for (rp = 0; c == '0'; c = limited_getc(f), --rp) got_digit = true;
  }
  for (; is_decimal(c) || (unsigned)((c | 32) - 'a') < 6 || c == '.'; c = limited_getc(f)) {
    if (c == '.') {
      if (got_radix) break;
      rp = dc;
      got_radix = true;
    } else {
      got_digit = true;
      int d = c > '9' ? (c | 32) + 10 - 'a' : c - '0';
      // The first 8 digits go into x, the next 22 into y: with a leading digit of 1 the 113th bit
      // ends the 29th digit, so the 30th is the one that decides the rounding of a binary128
      // result and must be kept whole. Beyond it only a nonzero digit matters, as a sticky bit
      // below it.
      if (dc < 8) {
        x = x * 16 + (u32)d;
      } else if (dc < f128_mantissa_bits / 4 + 2) {
        scale /= 16;
        y += d * scale;
      } else if (d && !got_tail) {
        y += (f128)0.5 * scale;
        got_tail = true;
      }
      ++dc;
    }
  }
  if (!got_digit) {
    limited_unget(f);
    if (partial_ok) {
      limited_unget(f);
      if (got_radix) limited_unget(f);
    } else {
      set_input_limit(f, 0);
    }
    return sign * (f128)0;
  }
  if (!got_radix) rp = dc;
  while (dc < 8) x *= 16, ++dc;
  if ((c | 32) == 'p') {
    e2 = scan_exponent(f, partial_ok);
    if (e2 == no_exponent) {
      if (partial_ok) {
        limited_unget(f);
      } else {
        set_input_limit(f, 0);
        return 0;
      }
      e2 = 0;
    }
  } else {
    limited_unget(f);
  }
  e2 += 4 * rp - 32;

  if (!x) return sign * (f128)0;
  if (e2 > -emin) {
    err = ERANGE;
    return f128_overflow(sign);
  }
  if (e2 < emin - 2 * f128_mantissa_bits) {
    err = ERANGE;
    return f128_underflow(sign);
  }

  while (x < 0x80000000u) {
    if (y >= (f128)0.5) {
      x += x + 1;
      y += y - 1;
    } else {
      x += x;
      y += y;
    }
    --e2;
  }

  bool denormal = false;
  if (bits > 32 + e2 - emin) {
    bits = (int)(32 + e2 - emin);
    if (bits < 0) bits = 0;
    denormal = true;
  }
  // Below 32 bits the fraction y only matters as a sticky bit. It must not take part in the
  // addition as well (a directed rounding mode would round twice), and it must lie below the
  // half-way bit of the rounding: x moves up by 8 bits and the sticky bit goes into the room.
  u64 xs = x;
  int xbits = 32;
  i64 e = e2;
  if (bits < 32) {
    xs = (u64)x << 8 | (y != 0);
    y = 0;
    xbits = 40;
    e -= 8;
  }
  if (bits < f128_mantissa_bits)
    bias = f128_copysign(f128_power_of_two(xbits + f128_mantissa_bits - bits - 1), (f128)sign);

  f128 high = sign * (f128)xs, low = sign * y;
  f128 partial = bias + high;
  f128 sum = partial + low;
  y = sum - bias;
  if (y == 0) y = f128_copysign(0, (f128)sign);  // x - x is -0 when rounding downward
  // Both differences are exact, so they tell whether either addition rounded.
  bool inexact = partial - bias != high || sum - partial != low;
  if (y == 0 || (denormal && inexact)) err = ERANGE;
  f128 result = f128_scale(y, e);
  // An exponent inside the range checked above can still overflow the target type.
  int max_exponent = target_bits == 24 ? 128 : target_bits == 53 ? 1024 : 16384;
  if (f128_abs(result) >= f128_power_of_two(max_exponent - 1) * 2) err = ERANGE;
  return result;
}

template <class R> f128 scan_decimal_float(R &__restrict f, int c, int bits, int emin, int sign, bool partial_ok, int &err) {
  using namespace scan_detail;
  constexpr int ring = 2048;
  constexpr int mask = ring - 1;
  constexpr int kept_limbs = 4;  // 36 digits: more than the 113 bits of binary128
  static constexpr u32 threshold[kept_limbs] = {10384593, 717069655, 257060992, 658440192};  // 2^113
  static constexpr u32 power_of_ten[] = {10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  u32 x[ring];
  i64 lrp = 0, dc = 0;
  i64 lnz = 0;
  bool got_digit = false, got_radix = false;
  int j = 0, k = 0;

  // Leading zeros count as digits but take no room.
  for (; c == '0'; c = limited_getc(f)) got_digit = true;
  if (c == '.') {
    got_radix = true;
    for (c = limited_getc(f); c == '0'; c = limited_getc(f)) got_digit = true, --lrp;
  }

  // The limb being filled stays in a register and is stored when complete.
  x[0] = 0;
  u32 cur = 0;
  for (;; c = limited_getc(f)) {
    unsigned d = (unsigned)(c - '0');
    if (d < 10) {
      ++dc;
      if (k < ring - 3) {
        if (d) lnz = dc;
        cur = cur * 10 + d;
        if (++j == 9) {
          x[k++] = cur;
          cur = 0;
          j = 0;
        }
      } else if (d) {
        lnz = (ring - 4) * 9;
        x[ring - 4] |= 1;
      }
      got_digit = true;
    } else if (c == '.' && !got_radix) {
      got_radix = true;
      lrp = dc;
    } else {
      break;
    }
  }
  if (j) x[k] = cur;
  if (!got_radix) lrp = dc;

  if (got_digit && (c | 32) == 'e') {
    i64 e10 = scan_exponent(f, partial_ok);
    if (e10 == no_exponent) {
      if (partial_ok) {
        limited_unget(f);
      } else {
        set_input_limit(f, 0);
        return 0;
      }
      e10 = 0;
    }
    lrp += e10;
  } else if (c >= 0) {
    limited_unget(f);
  }
  if (!got_digit) {
    err = EINVAL;
    set_input_limit(f, 0);
    return 0;
  }

  if (!x[0]) return sign * (f128)0;

  // Small integers without exponent convert directly.
  if (lrp == dc && dc < 10 && (bits > 30 || x[0] >> bits == 0)) return f128_exact(x[0], 0, sign < 0);
  if (lrp > -emin / 2) {
    err = ERANGE;
    return f128_overflow(sign);
  }
  if (lrp < emin - 2 * f128_mantissa_bits) {
    err = ERANGE;
    return f128_underflow(sign);
  }

  // Up to 19 digits with a small exponent, for float and double: when the digits and the power
  // of ten are both exact in the target type, one multiplication or division of that type rounds
  // correctly in the current mode; otherwise exact integer arithmetic and one rounding.
  if (bits <= 53 && dc <= 19) {
    u64 m = 0;
    for (int i = 0; i < k; ++i) m = m * 1000000000u + x[i];
    if (j) m = m * power_of_ten[j - 1] + x[k];
    i64 q = lrp - dc;
    if (bits == 53 && m < (1ull << 53) && q >= -22 && q <= 22) {
      static constexpr double tens[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
      double v = (double)m;
      if (sign < 0) v = -v;
      return f128_from_double(q < 0 ? v / tens[-q] : v * tens[q]);
    }
    if (bits == 24 && m < (1u << 24) && q >= -10 && q <= 10) {
      static constexpr float tens[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
      float v = (float)m;
      if (sign < 0) v = -v;
      return f128_from_float(q < 0 ? v / tens[-q] : v * tens[q]);
    }
    if (q >= -19 && q <= 19) return round_small_decimal(m, (int)q, bits, sign < 0);
  }

  // Complete the last partial limb.
  if (j) {
    for (; j < 9; ++j) x[k] *= 10;
    ++k;
    j = 0;
  }

  int a = 0, z = k, e2 = 0;
  int rp = (int)lrp;

  // Small to mid-size integers, also in exponent form.
  if (lnz < 9 && lnz <= rp && rp < 18) {
    // All nonzero digits lie before the radix point: exact integers.
    if (rp == 9) return f128_exact(x[0], 0, sign < 0);
    if (rp < 9) return f128_exact(x[0] / power_of_ten[8 - rp], 0, sign < 0);
    int bitlim = bits - 3 * (rp - 9);
    if (bitlim > 30 || x[0] >> bitlim == 0) return f128_exact((u64)x[0] * power_of_ten[rp - 10], 0, sign < 0);
  }

  for (; !x[z - 1]; --z) {}

  // Move the radix point to a limb boundary.
  if (rp % 9) {
    int rpm9 = rp >= 0 ? rp % 9 : rp % 9 + 9;
    u32 p10 = power_of_ten[8 - rpm9];
    u32 carry = 0;
    for (k = a; k != z; ++k) {
      u32 tmp = x[k] % p10;
      x[k] = x[k] / p10 + carry;
      carry = 1000000000 / p10 * tmp;
      if (k == a && !x[k]) {
        a = (a + 1) & mask;
        rp -= 9;
      }
    }
    if (carry) x[z++] = carry;
    rp += 9 - rpm9;
  }

  // Scale up until 113 bits lie left of the radix point.
  while (rp < 9 * kept_limbs || (rp == 9 * kept_limbs && x[a] < threshold[0])) {
    u32 carry = 0;
    e2 -= 29;
    for (k = (z - 1) & mask;; k = (k - 1) & mask) {
      u64 tmp = ((u64)x[k] << 29) + carry;
      if (tmp >= 1000000000) {
        carry = (u32)(tmp / 1000000000);
        x[k] = (u32)(tmp % 1000000000);
      } else {
        carry = 0;
        x[k] = (u32)tmp;
      }
      if (k == ((z - 1) & mask) && k != a && !x[k]) z = k;
      if (k == a) break;
    }
    if (carry) {
      rp += 9;
      a = (a - 1) & mask;
      if (a == z) {
        z = (z - 1) & mask;
        x[(z - 1) & mask] |= x[z];
      }
      x[a] = carry;
    }
  }

  // Scale down until exactly 113 bits lie left of the radix point.
  int i;
  for (;;) {
    u32 carry = 0;
    int sh = 1;
    for (i = 0; i < kept_limbs; ++i) {
      k = (a + i) & mask;
      if (k == z || x[k] < threshold[i]) {
        i = kept_limbs;
        break;
      }
      if (x[(a + i) & mask] > threshold[i]) break;
    }
    if (i == kept_limbs && rp == 9 * kept_limbs) break;
    // Shift by as many bits as surely keep the number above the threshold (then it takes no
    // more single-bit steps than needed): with rp = 36, log2 of the leading limb's ratio to the
    // threshold's; with rp = 45 the number is at least 10^36, some 2^6.6 times the threshold.
    if (rp > 9 + 9 * kept_limbs) {
      sh = 9;
    } else if (rp == 9 + 9 * kept_limbs) {
      u64 ratio = (u64)x[a] * 1000000000u / (threshold[0] + 1);
      sh = 63 - __builtin_clzll(ratio);
      if (sh > 9) sh = 9;
    } else {
      u32 ratio = x[a] / (threshold[0] + 1);
      if (ratio >= 2) sh = 31 - __builtin_clz(ratio);
      if (sh > 9) sh = 9;
    }
    e2 += sh;
    for (k = a; k != z; k = (k + 1) & mask) {
      u32 tmp = x[k] & ((1u << sh) - 1);
      x[k] = (x[k] >> sh) + carry;
      carry = (1000000000u >> sh) * tmp;
      if (k == a && !x[k]) {
        a = (a + 1) & mask;
        --i;
        rp -= 9;
      }
    }
    if (carry) {
      if (((z + 1) & mask) != a) {
        x[z] = carry;
        z = (z + 1) & mask;
      } else {
        x[(z - 1) & mask] |= 1;
      }
    }
  }

  // The 113 bits, and the decimal tail beyond them as a rounding class.
  u128 y = 0;
  for (i = 0; i < kept_limbs; ++i) {
    if (((a + i) & mask) == z) {
      x[z] = 0;
      z = (z + 1) & mask;
    }
    y = y * 1000000000u + x[(a + i) & mask];
  }
  int tail = 0;
  if (((a + i) & mask) != z) {
    u32 t = x[(a + i) & mask];
    bool more = ((a + i + 1) & mask) != z;
    if (t < 500000000)
      tail = t || more ? 1 : 0;
    else if (t > 500000000)
      tail = 3;
    else
      tail = more ? 3 : 2;
  }
  return round_to_precision(y, tail, e2, bits, emin, sign < 0, err);
}

// Precision index 0 (float), 1 (double) or 2 (long double).
template <class R> f128 scan_float(R &__restrict f, int precision, bool partial_ok, int &err) {
  using namespace scan_detail;
  int bits, emin;
  switch (precision) {
    case 0: bits = 24, emin = -149; break;
    case 1: bits = 53, emin = -1074; break;
    case 2: bits = 113, emin = -16494; break;
    default: return 0;
  }
  int c;
  while (is_space(c = limited_getc(f))) {}
  int sign = 1;
  if (c == '+' || c == '-') {
    sign -= 2 * (c == '-');
    c = limited_getc(f);
  }

  usize i;
  for (i = 0; i < 8 && (c | 32) == "infinity"[i]; ++i)
    if (i < 7) c = limited_getc(f);
  if (i == 3 || i == 8 || (i > 3 && partial_ok)) {
    if (i != 8) {
      limited_unget(f);
      if (partial_ok)
        for (; i > 3; --i) limited_unget(f);
    }
    return sign * (f128)__builtin_inf();
  }
  if (!i)
    for (i = 0; i < 3 && (c | 32) == "nan"[i]; ++i)
      if (i < 2) c = limited_getc(f);
  if (i == 3) {
    f128 nan = f128_copysign((f128)__builtin_nan(""), (f128)sign);
    if (limited_getc(f) != '(') {
      limited_unget(f);
      return nan;
    }
    for (i = 1;; ++i) {
      c = limited_getc(f);
      if (is_decimal(c) || (unsigned)(c - 'A') < 26 || (unsigned)(c - 'a') < 26 || c == '_') continue;
      if (c == ')') return nan;
      limited_unget(f);
      if (!partial_ok) {
        err = EINVAL;
        set_input_limit(f, 0);
        return 0;
      }
      while (i--) limited_unget(f);
      return nan;
    }
  }
  if (i) {
    limited_unget(f);
    err = EINVAL;
    set_input_limit(f, 0);
    return 0;
  }

  if (c == '0') {
    c = limited_getc(f);
    if ((c | 32) == 'x') return scan_hex_float(f, bits, emin, sign, partial_ok, err);
    limited_unget(f);
    c = '0';
  }
  return scan_decimal_float(f, c, bits, emin, sign, partial_ok, err);
}

// Narrowing that is exact for every result of the scanners (they round to the target precision
// first): by the fields for normal values and zeros, by the compiler's conversion otherwise.
inline double f128_to_double(f128 v) {
  u128 b = f128_bits(v);
  u64 sign = (u64)(b >> 127) << 63;
  int field = (int)(b >> 112) & 0x7fff;
  if ((b << 1) == 0) return __builtin_bit_cast(double, sign);
  if (field >= f128_exponent_bias - 1022 && field <= f128_exponent_bias + 1023 && !(b & (((u128)1 << 60) - 1)))
    return __builtin_bit_cast(double, sign | (u64)(field - f128_exponent_bias + 1023) << 52 |
                                          (u64)((b & f128_fraction_mask) >> 60));
  return (double)v;
}

inline float f128_to_float(f128 v) {
  u128 b = f128_bits(v);
  u32 sign = (u32)(b >> 127) << 31;
  int field = (int)(b >> 112) & 0x7fff;
  if ((b << 1) == 0) return __builtin_bit_cast(float, sign);
  if (field >= f128_exponent_bias - 126 && field <= f128_exponent_bias + 127 && !(b & (((u128)1 << 89) - 1)))
    return __builtin_bit_cast(float, sign | (u32)(field - f128_exponent_bias + 127) << 23 |
                                         (u32)((b & f128_fraction_mask) >> 89));
  return (float)v;
}

// The cores of the strto functions: scan the string, report the end (start + consumed count) and
// the error number (0 for none).
f128 string_to_float(const char *s, char **end, int precision, int &err);
u64 string_to_integer(const char *s, char **end, int base, u64 limit, int &err);

// A wide string as a limited reader: one byte per wide character, the character itself below 128
// and '@' (a byte that ends every number) for any other, and for the terminator and whatever
// would follow it, so that the string is never read past its end.
struct wide_string_reader {
  const wchar_t *s;
  usize index;
  usize start;
  usize terminator;
};
inline int limited_getc(wide_string_reader &r) {
  if (r.index >= r.terminator) return ++r.index, '@';
  u32 c = (u32)r.s[r.index];
  if (!c) r.terminator = r.index;
  ++r.index;
  return c && c < 128 ? (int)c : '@';
}
inline void limited_unget(wide_string_reader &r) { --r.index; }
inline void set_input_limit(wide_string_reader &r, i64) { r.start = r.index; }
inline i64 consumed_count(wide_string_reader &r) { return (i64)(r.index - r.start); }

// The wide forms; s is past any leading wide white space, and *consumed receives the number of
// wide characters that belong to the number.
f128 wide_string_to_float(const wchar_t *s, usize *consumed, int precision, int &err);
u64 wide_string_to_integer(const wchar_t *s, usize *consumed, int base, u64 limit, int &err);

}  // namespace kest
