// format_float: %a %e %f %g and their upper-case forms for binary128 values (and so for double
// and float, which widen to it exactly).
//
// Decimal conversions print the exact value: the binary value is expanded into a big number in
// base 10^9 (one limb holds nine decimal digits), scaled by the binary exponent with exact integer
// multiplications and divisions, and then rounded once at the requested digit. Whether that
// rounding moves away from zero is decided by a real floating-point addition, so the current
// rounding mode is honoured in all four IEEE modes.
#include "format/format.h"

namespace kest {

namespace {

constexpr u32 limb_base = 1000000000;
constexpr u32 power_of_ten[10] = {1,      10,      100,      1000,      10000,
                                  100000, 1000000, 10000000, 100000000, 1000000000};

// The most limbs a binary128 value needs: the integer part of the largest value has 4933 digits
// (549 limbs) and the longest fraction, of the smallest subnormal, 16494 digits (1833 limbs).
// Values with a negative scaling exponent grow to the right from the start of the array; the
// others grow to the left from `high_start`, leaving room after it for their fraction limbs.
constexpr int limb_capacity = 1842;
constexpr int high_start = limb_capacity - 114;

// Digits of x stored backwards ending at s; nothing for 0.
char *format_limb(u32 x, char *s) {
  for (; x; x /= 10) *--s = (char)('0' + x % 10);
  return s;
}

int max_int(int a, int b) { return a > b ? a : b; }

void pad_field(format_sink *s, char c, int width, int length, u32 flags) {
  if ((flags & (flag_left_adjust | flag_zero_pad)) || length >= width) return;
  sink_fill(s, c, (usize)(width - length));
}

constexpr char float_prefixes[] = "-0X+0X 0X-0x+0x 0x";
constexpr char hex_digits[] = "0123456789ABCDEF";

}  // namespace

int format_float(format_sink *f, f128 value, int w, int p, u32 fl, int t) {
  u128 bits = f128_bits(value);
  bool negative = (bits >> 127) != 0;
  int field = (int)(bits >> 112) & f128_exponent_max;
  u128 m = bits & f128_fraction_mask;

  const char *prefix = float_prefixes;
  int pl = 1;
  if (negative) {
  } else if (fl & flag_mark_positive) {
    prefix += 3;
  } else if (fl & flag_pad_positive) {
    prefix += 6;
  } else {
    ++prefix;
    pl = 0;
  }

  if (field == f128_exponent_max) {
    const char *text = m ? ((t & 32) ? "nan" : "NAN") : ((t & 32) ? "inf" : "INF");
    pad_field(f, ' ', w, 3 + pl, fl & ~flag_zero_pad);
    sink_write(f, prefix, (usize)pl);
    sink_write(f, text, 3);
    pad_field(f, ' ', w, 3 + pl, fl ^ flag_left_adjust);
    return max_int(w, 3 + pl);
  }

  // value = m * 2^(e2 - 112) with 2^112 <= m < 2^113, or m = 0.
  bool zero = false;
  int e2;
  if (field) {
    m |= (u128)1 << 112;
    e2 = field - f128_exponent_bias;
  } else if (m) {
    int lead = (u64)(m >> 64) ? 63 - __builtin_clzll((u64)(m >> 64)) + 64 : 63 - __builtin_clzll((u64)m);
    m <<= 112 - lead;
    e2 = 1 - f128_exponent_bias - (112 - lead);
  } else {
    zero = true;
    e2 = 0;
  }

  if ((t | 32) == 'a') {
    if (t & 32) prefix += 9;
    pl += 2;
    // m holds one integer hex digit and 28 fraction hex digits.
    int digits = 28;
    if (p >= 0 && p < 28) {
      int drop = 4 * (28 - p);
      u128 rest = m & (((u128)1 << drop) - 1);
      m >>= drop;
      if (rest) {
        u128 half = (u128)1 << (drop - 1);
        int tail = rest < half ? 1 : rest == half ? 2 : 3;
        if (rounds_away(m & 1, tail, negative)) ++m;
      }
      digits = p;
    }
    char buf[32];
    char *s = buf;
    int lead = (int)(m >> (4 * digits));  // 1, or 2 after rounding up, or 0 for zero
    u128 fraction = digits ? m & (((u128)1 << (4 * digits)) - 1) : 0;
    *s++ = (char)(hex_digits[lead] | (t & 32));
    if (fraction || p > 0 || (fl & flag_alt_form)) *s++ = '.';
    for (int k = digits - 1; fraction; --k) {
      *s++ = (char)(hex_digits[(int)(fraction >> (4 * k)) & 15] | (t & 32));
      fraction &= ((u128)1 << (4 * k)) - 1;
    }

    char ebuf[16];
    char *estr = ebuf + sizeof ebuf;
    int ex = zero ? 0 : e2;
    estr = format_limb((u32)(ex < 0 ? -ex : ex), estr);
    if (estr == ebuf + sizeof ebuf) *--estr = '0';
    *--estr = ex < 0 ? '-' : '+';
    *--estr = (char)(t + ('p' - 'a'));
    int elen = (int)(ebuf + sizeof ebuf - estr);

    if (p > int_max - 2 - elen - pl) return -1;
    int produced = (int)(s - buf);
    int l = (p && produced - 2 < p) ? (p + 2) + elen : produced + elen;
    pad_field(f, ' ', w, pl + l, fl);
    sink_write(f, prefix, (usize)pl);
    pad_field(f, '0', w, pl + l, fl ^ flag_zero_pad);
    sink_write(f, buf, (usize)produced);
    sink_fill(f, '0', (usize)(l - elen - produced));
    sink_write(f, estr, (usize)elen);
    pad_field(f, ' ', w, pl + l, fl ^ flag_left_adjust);
    return max_int(w, pl + l);
  }

  if (p < 0) p = 6;

  u32 big[limb_capacity];
  // Scale so that the integer part holds 29 bits: value = (m / 2^84) * 2^e2.
  if (!zero) e2 -= 28;
  int a, r, z;
  a = r = z = e2 < 0 ? 0 : high_start;
  {
    constexpr u128 fraction_mask = ((u128)1 << 84) - 1;
    big[z++] = (u32)(m >> 84);
    u128 fr = m & fraction_mask;
    while (fr) {
      fr *= limb_base;
      big[z++] = (u32)(fr >> 84);
      fr &= fraction_mask;
    }
  }
  if (zero) e2 = 0;

  while (e2 > 0) {
    int sh = e2 < 29 ? e2 : 29;
    u32 carry = 0;
    for (int d = z - 1; d >= a; --d) {
      u64 x = ((u64)big[d] << sh) + carry;
      big[d] = (u32)(x % limb_base);
      carry = (u32)(x / limb_base);
    }
    if (carry) big[--a] = carry;
    while (z > a && !big[z - 1]) --z;
    e2 -= sh;
  }

  // Limbs more than `need` after the start point (the radix point for %f, the leading digit
  // otherwise) cannot change the rounded result: a 113-bit value does not come closer than some
  // 10^-37 of a digit unit to a rounding boundary without reaching it. So they are not computed,
  // which keeps a short conversion of a tiny value cheap. Two limbs beyond that bound are kept as
  // a margin. Cutting the number leaves kept limbs after the rounding digit, which the rounding
  // step reads as a nonzero tail, as it is.
  const i64 need = 1 + ((i64)p + f128_mantissa_bits / 3 + 8) / 9 + 2;
  while (e2 < 0) {
    int sh = -e2 < 9 ? -e2 : 9;
    u32 mask = (1u << sh) - 1;
    u32 carry = 0;
    for (int d = a; d < z; ++d) {
      u32 x = big[d];
      big[d] = (x >> sh) + carry;
      carry = (limb_base >> sh) * (x & mask);
    }
    if (a < z && !big[a]) ++a;
    if (carry) big[z++] = carry;
    int b = (t | 32) == 'f' ? r : a;
    if (z - b > need) z = b + (int)need;
    if (a > z) a = z;
    e2 += sh;
  }

  auto decimal_exponent = [&]() {
    if (a >= z) return 0;
    int e = 9 * (r - a);
    for (u32 i = 10; big[a] >= i; i *= 10) ++e;
    return e;
  };
  int e = decimal_exponent();

  // Round at the last digit to be printed.
  {
    i64 j = (i64)p - ((t | 32) != 'f' ? e : 0) - ((t | 32) == 'g' && p);
    if (j < 9 * (i64)(z - r - 1)) {
      constexpr i64 offset = 9 * 16384;  // makes j non-negative so that division rounds down
      int d = r + 1 + (int)((j + offset) / 9 - 16384);
      int jm = (int)((j + offset) % 9);
      u32 i = power_of_ten[9 - jm];
      u32 x = big[d] % i;
      if (x || d + 1 != z) {
        bool odd = ((big[d] / i) & 1) || (i == limb_base && d > a && (big[d - 1] & 1));
        int tail = x < i / 2 ? 1 : (x == i / 2 && d + 1 == z) ? 2 : 3;
        big[d] -= x;
        if (rounds_away(odd, tail, negative)) {
          int c = d;
          big[c] += i;
          while (big[c] > limb_base - 1) {
            big[c--] = 0;
            if (c < a) big[c] = 0;  // a new leading limb
            ++big[c];
          }
          if (c < a) a = c;
          e = decimal_exponent();
        }
      }
      z = d + 1;
    }
  }
  while (z > a && !big[z - 1]) --z;

  if ((t | 32) == 'g') {
    if (!p) ++p;
    if (p > e && e >= -4) {
      --t;
      p -= e + 1;
    } else {
      t -= 2;
      --p;
    }
    if (!(fl & flag_alt_form)) {
      // Trailing zeros of the last limb.
      int j;
      if (z > a && big[z - 1]) {
        j = 0;
        for (u32 i = 10; big[z - 1] % i == 0; i *= 10) ++j;
      } else {
        j = 9;
      }
      i64 keep = (t | 32) == 'f' ? 9 * (i64)(z - r - 1) - j : 9 * (i64)(z - r - 1) + e - j;
      if (keep < 0) keep = 0;
      if (p > keep) p = (int)keep;
    }
  }

  bool point = p || (fl & flag_alt_form);
  if (p > int_max - 1 - point) return -1;
  int l = 1 + p + point;
  char ebuf[16];
  char *ebuf_end = ebuf + sizeof ebuf;
  char *estr = ebuf_end;
  if ((t | 32) == 'f') {
    if (e > int_max - l) return -1;
    if (e > 0) l += e;
  } else {
    estr = format_limb((u32)(e < 0 ? -e : e), ebuf_end);
    while (ebuf_end - estr < 2) *--estr = '0';
    *--estr = e < 0 ? '-' : '+';
    *--estr = (char)t;
    if (ebuf_end - estr > int_max - l) return -1;
    l += (int)(ebuf_end - estr);
  }
  if (l > int_max - pl) return -1;

  pad_field(f, ' ', w, pl + l, fl);
  sink_write(f, prefix, (usize)pl);
  pad_field(f, '0', w, pl + l, fl ^ flag_zero_pad);

  char buf[9];
  char *const buf_end = buf + 9;
  if ((t | 32) == 'f') {
    if (a > r) a = r;
    int d = a;
    for (; d <= r; ++d) {
      char *s = format_limb(big[d], buf_end);
      if (d != a)
        while (s > buf) *--s = '0';
      else if (s == buf_end)
        *--s = '0';
      sink_write(f, s, (usize)(buf_end - s));
    }
    if (point) sink_write(f, ".", 1);
    for (; d < z && p > 0; ++d, p -= 9) {
      char *s = format_limb(big[d], buf_end);
      while (s > buf) *--s = '0';
      sink_write(f, s, (usize)(p < 9 ? p : 9));
    }
    if (p > 0) sink_fill(f, '0', (usize)p);
  } else {
    if (z <= a) z = a + 1;
    for (int d = a; d < z && p >= 0; ++d) {
      char *s = format_limb(big[d], buf_end);
      if (s == buf_end) *--s = '0';
      if (d != a) {
        while (s > buf) *--s = '0';
      } else {
        sink_write(f, s++, 1);
        if (p > 0 || (fl & flag_alt_form)) sink_write(f, ".", 1);
      }
      int n = (int)(buf_end - s);
      sink_write(f, s, (usize)(n < p ? n : p));
      p -= n;
    }
    if (p > 0) sink_fill(f, '0', (usize)p);
    sink_write(f, estr, (usize)(ebuf_end - estr));
  }
  pad_field(f, ' ', w, pl + l, fl ^ flag_left_adjust);
  return max_int(w, pl + l);
}

}  // namespace kest
