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

// x modulo 2^k for an integer-valued |x| <= 2^113 and 0 <= k <= 113, with the sign of x.
inline f128 f128_mod_power_of_two(f128 x, int k) {
  f128 ax = f128_abs(x);
  u128 n = (u128)ax;
  n &= ((u128)1 << k) - 1;
  f128 r = (f128)n;
  return x < 0 ? -r : r;
}

// Whether x has no fraction bits.
inline bool f128_is_integer(f128 x) {
  u128 b = f128_bits(x);
  int field = (int)(b >> 112) & 0x7fff;
  if (field >= f128_exponent_bias + 112) return true;
  if (field < f128_exponent_bias) return (b << 1) == 0;
  int fraction_bits = 112 - (field - f128_exponent_bias);
  return (b & (((u128)1 << fraction_bits) - 1)) == 0;
}

// x * 2^n with one final rounding (the intermediate steps are exact).
f128 f128_scale(f128 x, i64 n);

// Overflow and underflow done by real arithmetic, so that the floating-point flags are raised and
// the rounding mode picks infinity or the largest finite value (and zero or the smallest).
f128 f128_overflow(int sign);
f128 f128_underflow(int sign);

// An exact conversion for a decimal m * 10^q with m < 2^64 and |q| <= 19 into a binary value of
// `bits` significant bits (24 or 53), rounded once in the current mode; see scan_number.cpp.
f128 round_small_decimal(u64 m, int q, int bits, bool negative);

}  // namespace scan_detail

template <class R> i64 scan_exponent(R &f, bool partial_ok) {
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

template <class R> u64 scan_integer(R &f, unsigned base, bool partial_ok, u64 limit, int &err) {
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

template <class R> f128 scan_hex_float(R &f, int bits, int emin, int sign, bool partial_ok, int &err) {
  using namespace scan_detail;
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
      if (dc < 8) {
        x = x * 16 + (u32)d;
      } else if (dc < f128_mantissa_bits / 4 + 1) {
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
  if (bits < f128_mantissa_bits) bias = f128_copysign(f128_power_of_two(32 + f128_mantissa_bits - bits - 1), (f128)sign);
  // Below 32 bits the fraction y only matters as a sticky bit in x; it must not take part in the
  // addition as well, or a directed rounding mode would round twice.
  if (bits < 32 && y != 0) {
    x |= 1;
    y = 0;
  }

  f128 high = sign * (f128)x, low = sign * y;
  f128 partial = bias + high;
  f128 sum = partial + low;
  y = sum - bias;
  if (y == 0) y = f128_copysign(0, (f128)sign);  // x - x is -0 when rounding downward
  // Both differences are exact, so they tell whether either addition rounded.
  bool inexact = partial - bias != high || sum - partial != low;
  if (y == 0 || (denormal && inexact)) err = ERANGE;
  f128 result = f128_scale(y, e2);
  // An exponent inside the range checked above can still overflow the target type; 32 + e2 is
  // the weight of the highest bit after normalisation, plus one if rounding carried.
  int max_exponent = bits == 24 ? 128 : bits == 53 ? 1024 : 16384;
  if (f128_abs(result) >= f128_power_of_two(max_exponent - 1) * 2) err = ERANGE;
  return result;
}

template <class R> f128 scan_decimal_float(R &f, int c, int bits, int emin, int sign, bool partial_ok, int &err) {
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
  const int emax = -emin - bits + 3;
  const int target_bits = bits;
  bool denormal = false;
  f128 y, frac = 0, bias = 0;

  // Leading zeros count as digits but take no room.
  for (; c == '0'; c = limited_getc(f)) got_digit = true;
  if (c == '.') {
    got_radix = true;
    for (c = limited_getc(f); c == '0'; c = limited_getc(f)) got_digit = true, --lrp;
  }

  x[0] = 0;
  for (; is_decimal(c) || c == '.'; c = limited_getc(f)) {
    if (c == '.') {
      if (got_radix) break;
      got_radix = true;
      lrp = dc;
    } else if (k < ring - 3) {
      ++dc;
      if (c != '0') lnz = dc;
      if (j)
        x[k] = x[k] * 10 + (u32)(c - '0');
      else
        x[k] = (u32)(c - '0');
      if (++j == 9) {
        ++k;
        j = 0;
      }
      got_digit = true;
    } else {
      ++dc;
      if (c != '0') {
        lnz = (ring - 4) * 9;
        x[ring - 4] |= 1;
      }
    }
  }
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
  if (lrp == dc && dc < 10 && (bits > 30 || x[0] >> bits == 0)) return sign * (f128)x[0];
  if (lrp > -emin / 2) {
    err = ERANGE;
    return f128_overflow(sign);
  }
  if (lrp < emin - 2 * f128_mantissa_bits) {
    err = ERANGE;
    return f128_underflow(sign);
  }

  // Up to 19 digits with a small exponent: exact integer arithmetic, one rounding.
  if (bits <= 53 && dc <= 19) {
    u64 m = 0;
    for (int i = 0; i < k; ++i) m = m * 1000000000u + x[i];
    if (j) m = m * power_of_ten[j - 1] + x[k];
    i64 q = lrp - dc;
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
    if (rp == 9) return sign * (f128)x[0];
    if (rp < 9) return sign * (f128)x[0] / power_of_ten[8 - rp];
    int bitlim = bits - 3 * (rp - 9);
    if (bitlim > 30 || x[0] >> bitlim == 0) return sign * (f128)x[0] * power_of_ten[rp - 10];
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
    if (rp > 9 + 9 * kept_limbs) sh = 9;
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

  // The 113 bits.
  y = 0;
  for (i = 0; i < kept_limbs; ++i) {
    if (((a + i) & mask) == z) {
      x[z] = 0;
      z = (z + 1) & mask;
    }
    y = (f128)1000000000 * y + x[(a + i) & mask];
  }
  y *= sign;

  // A subnormal result keeps fewer bits.
  if (bits > f128_mantissa_bits + e2 - emin) {
    bits = f128_mantissa_bits + e2 - emin;
    if (bits < 0) bits = 0;
    denormal = true;
  }

  // Move the bits below the target precision into frac and add a bias that makes the final
  // addition round at the target precision, in the current rounding mode.
  if (bits < f128_mantissa_bits) {
    bias = f128_copysign(f128_power_of_two(2 * f128_mantissa_bits - bits - 1), y);
    frac = f128_mod_power_of_two(y, f128_mantissa_bits - bits);
    y -= frac;
    y += bias;
  }

  // The decimal tail beyond the kept limbs takes part in the rounding.
  if (((a + i) & mask) != z) {
    u32 t = x[(a + i) & mask];
    if (t < 500000000 && (t || ((a + i + 1) & mask) != z))
      frac += (f128)0.25 * sign;
    else if (t > 500000000)
      frac += (f128)0.75 * sign;
    else if (t == 500000000) {
      if (((a + i + 1) & mask) == z)
        frac += (f128)0.5 * sign;
      else
        frac += (f128)0.75 * sign;
    }
    if (f128_mantissa_bits - bits >= 2 && f128_is_integer(frac)) frac += 1;
  }

  y += frac;
  y -= bias;
  if (y == 0) y = f128_copysign(0, (f128)sign);  // x - x is -0 when rounding downward

  if (((e2 + f128_mantissa_bits) & int_max) > emax - 5) {
    if (f128_abs(y) >= f128_power_of_two(f128_mantissa_bits)) {
      // Rounding carried into the next binade: 2^(113 + e2). A subnormal candidate that became
      // the smallest normal value is no longer tiny.
      y *= (f128)0.5;
      ++e2;
      if (denormal && f128_mantissa_bits - 1 + e2 >= emin + target_bits - 1) denormal = false;
    }
    if (e2 + f128_mantissa_bits > emax || (denormal && frac != 0)) err = ERANGE;
  }

  return f128_scale(y, e2);
}

// Precision index 0 (float), 1 (double) or 2 (long double).
template <class R> f128 scan_float(R &f, int precision, bool partial_ok, int &err) {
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

// The cores of the strto functions: scan the string, report the end (start + consumed count) and
// the error number (0 for none).
f128 string_to_float(const char *s, char **end, int precision, int &err);
u64 string_to_integer(const char *s, char **end, int base, u64 limit, int &err);

}  // namespace kest
