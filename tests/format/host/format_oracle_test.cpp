// The printf engine against oracles: the host C library's printf for double (exact and correctly
// rounded in every rounding mode), MPFR for the decimal conversions of binary128 and libquadmath
// for its hexadecimal form. Random and adversarial values, all flags, many precisions, all four
// rounding modes. KEST_ORACLE_SCALE multiplies the counts (default 1).
#define MPFR_WANT_FLOAT128
#include <fenv.h>
#include <gtest/gtest.h>
#include <mpfr.h>
#include <quadmath.h>

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <random>
#include <string>

#include "format/format.h"

using kest::f128;

namespace {

long scale() {
  const char *s = getenv("KEST_ORACLE_SCALE");
  long v = s ? atol(s) : 1;
  return v > 0 ? v : 1;
}

std::string kest_format(const char *format, ...) {
  static char buf[20000];
  va_list ap;
  va_start(ap, format);
  kest::format_context ctx{0, 0};
  int r = kest::format_to_buffer(buf, sizeof buf, format, ap, ctx);
  va_end(ap);
  if (r < 0) return "<error " + std::to_string(ctx.error_number) + ">";
  if ((size_t)r >= sizeof buf) return "<too long>";
  return std::string(buf, (size_t)r);
}

std::string host_format(const char *format, ...) {
  static char buf[20000];
  va_list ap;
  va_start(ap, format);
  int r = vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  if (r < 0) return "<error>";
  return std::string(buf, (size_t)r);
}

void va_list_free_format(char *buf, size_t n, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  kest::format_context ctx{0, 0};
  kest::format_to_buffer(buf, n, format, ap, ctx);
  va_end(ap);
}

constexpr int rounding_modes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
constexpr mpfr_rnd_t mpfr_modes[4] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};
constexpr const char *mode_names[4] = {"nearest", "upward", "downward", "toward-zero"};

struct rounding_guard {
  explicit rounding_guard(int m) { fesetround(rounding_modes[m]); }
  ~rounding_guard() { fesetround(FE_TONEAREST); }
};

double from_bits(uint64_t b) {
  double d;
  memcpy(&d, &b, 8);
  return d;
}

// Doubles that stress the conversion: random bit patterns, random magnitudes, powers of two and
// ten and their neighbours, exact ties at a decimal digit, subnormals, the extremes.
struct double_source {
  std::mt19937_64 rng;
  explicit double_source(uint64_t seed) : rng(seed) {}

  double next() {
    uint64_t r = rng();
    switch (r % 8) {
      case 0:
      case 1: {
        double d;
        do d = from_bits(rng()); while (!std::isfinite(d));
        return d;
      }
      case 2: {  // random significand, exponent in a moderate range
        int e = (int)(rng() % 200) - 100;
        return ldexp((double)(rng() >> 11) / 9007199254740992.0 + 1.0, e) * ((rng() & 1) ? -1 : 1);
      }
      case 3: {  // powers of two and their neighbours
        double p = ldexp(1.0, (int)(rng() % 2098) - 1074);
        int k = (int)(rng() % 5) - 2;
        for (; k > 0; --k) p = nextafter(p, INFINITY);
        for (; k < 0; ++k) p = nextafter(p, 0.0);
        return p;
      }
      case 4: {  // powers of ten (as rounded doubles) and neighbours
        char text[32];
        snprintf(text, sizeof text, "1e%d", (int)(rng() % 630) - 323);
        double p = strtod(text, nullptr);
        int k = (int)(rng() % 3) - 1;
        if (k > 0) p = nextafter(p, INFINITY);
        if (k < 0) p = nextafter(p, 0.0);
        return p;
      }
      case 5: {  // m * 2^-j: an exact decimal of j fraction digits, a tie one digit earlier
        uint64_t m = (rng() % (1u << 20)) | 1;
        int j = (int)(rng() % 40) + 1;
        return ldexp((double)m, -j);
      }
      case 6: {  // subnormals
        return from_bits(rng() & 0x800fffffffffffffull);
      }
      default: {  // near the largest values and the smallest normal
        static const double edges[] = {DBL_MAX, DBL_MIN, DBL_TRUE_MIN, 0.0, 1.0, 0.5, 9.5, 0.05, 999999.5};
        double d = edges[rng() % (sizeof edges / sizeof edges[0])];
        int k = (int)(rng() % 5) - 2;
        for (; k > 0; --k) d = nextafter(d, INFINITY);
        for (; k < 0; ++k) d = nextafter(d, -INFINITY);
        return (rng() & 1) ? -d : d;
      }
    }
  }
};

int random_precision(std::mt19937_64 &rng) {
  uint64_t r = rng() % 64;
  if (r < 40) return (int)(r % 21);        // 0..20
  if (r < 56) return 17 + (int)(rng() % 30);  // around 17 to 46 digits
  if (r < 62) return (int)(rng() % 120);
  return (int)(rng() % 1100);  // long expansions, up to all digits of a subnormal
}

std::string random_flags(std::mt19937_64 &rng) {
  std::string f;
  static const char flags[] = "-+ #0";
  for (int i = 0; i < 5; ++i)
    if (rng() % 5 == 0) f += flags[i];
  return f;
}

// %#g by its definition: the precision P (1 for 0), X the exponent that %e would print after
// rounding; style f with precision P - 1 - X when P > X >= -4, else style e with precision P - 1.
// (The host's own %#g loses digits when rounding carries into a new leading digit.)
std::string alternate_g(const std::string &spec, double d) {
  size_t dot = spec.find('.');
  int p = dot == std::string::npos ? 6 : atoi(spec.c_str() + dot + 1);
  if (p == 0) p = 1;
  std::string head = spec.substr(0, dot == std::string::npos ? spec.size() - 1 : dot);
  bool upper = spec.back() == 'G';
  std::string e = host_format(("%." + std::to_string(p - 1) + "e").c_str(), d);
  int x = atoi(e.c_str() + e.find('e') + 1);
  std::string f;
  if (p > x && x >= -4)
    f = head + "." + std::to_string(p - 1 - x) + (upper ? "F" : "f");
  else
    f = head + "." + std::to_string(p - 1) + (upper ? "E" : "e");
  return host_format(f.c_str(), d);
}

}  // namespace

// %e %f %g %a of doubles in all rounding modes against the host's printf.
TEST(FormatOracle, DoublesMatchHostPrintf) {
  double_source src(12345);
  std::mt19937_64 rng(777);
  const long count = 600000 * scale();
  static const char conversions[] = "efgEFGaA";
  long mismatches = 0, compared = 0;
  for (long n = 0; n < count; ++n) {
    double d = src.next();
    int mode = (int)(rng() % 4);
    char conv = conversions[rng() % 8];
    bool hex = (conv | 32) == 'a';
    // The host prints subnormal doubles in %a as 0x0.xxx; this library normalises them (as it
    // does for long double), so those are checked by the round trip test below.
    if (hex && std::fpclassify(d) == FP_SUBNORMAL) continue;
    std::string spec = "%" + random_flags(rng);
    if (rng() % 4 == 0) spec += std::to_string(rng() % 40);
    int p = -1;
    if (rng() % 8) {
      p = random_precision(rng);
      if (hex && p > 20) p %= 20;
    }
    if (p >= 0) spec += "." + std::to_string(p);
    spec += conv;
    rounding_guard g(mode);
    std::string k = kest_format(spec.c_str(), d);
    std::string h = host_format(spec.c_str(), d);
    if ((conv | 32) == 'g' && spec.find('#') != std::string::npos) h = alternate_g(spec, d);
    ++compared;
    if (k != h) {
      if (++mismatches <= 20)
        ADD_FAILURE() << spec << " of " << host_format("%a", d) << " in " << mode_names[mode] << ": kest \"" << k
                      << "\" host \"" << h << "\"";
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << compared;
  printf("[ info ] %ld double conversions compared with the host printf\n", compared);
}

// The shortest round-trip form (%.17g) and %a of subnormals read back to the same value.
TEST(FormatOracle, DoublesRoundTrip) {
  double_source src(99);
  const long count = 200000 * scale();
  for (long n = 0; n < count; ++n) {
    double d = src.next();
    std::string g = kest_format("%.17g", d);
    std::string a = kest_format("%a", d);
    double parsed = strtod(g.c_str(), nullptr);
    ASSERT_EQ(memcmp(&d, &parsed, 8), 0) << g;
    double back = strtod(a.c_str(), nullptr);
    ASSERT_EQ(memcmp(&d, &back, 8), 0) << a;
  }
}

namespace {

f128 f128_from_bits(unsigned __int128 b) {
  f128 x;
  memcpy(&x, &b, 16);
  return x;
}

struct f128_source {
  std::mt19937_64 rng;
  explicit f128_source(uint64_t seed) : rng(seed) {}

  unsigned __int128 random_bits() { return ((unsigned __int128)rng() << 64) | rng(); }

  f128 next() {
    uint64_t r = rng();
    unsigned __int128 sign = (unsigned __int128)(rng() & 1) << 127;
    unsigned __int128 frac = random_bits() & (((unsigned __int128)1 << 112) - 1);
    switch (r % 7) {
      case 0:
      case 1: {  // any finite value
        unsigned __int128 e = rng() % 32767;
        return f128_from_bits(sign | (e << 112) | frac);
      }
      case 2: {  // moderate magnitudes
        unsigned __int128 e = 16383 - 120 + rng() % 240;
        return f128_from_bits(sign | (e << 112) | frac);
      }
      case 3: {  // powers of two and neighbours
        unsigned __int128 e = 1 + rng() % 32766;
        unsigned __int128 b = sign | (e << 112);
        b += (unsigned __int128)(int64_t)(rng() % 5 - 2);
        return f128_from_bits(b);
      }
      case 4: {  // exact ties: m * 2^-j
        f128 m = (f128)(rng() % (1u << 30) | 1);
        int j = (int)(rng() % 60) + 1;
        return m / powq(2, j);
      }
      case 5:  // subnormals
        return f128_from_bits(sign | frac >> (rng() % 112));
      default: {  // extremes
        static const f128 edges[] = {FLT128_MAX, FLT128_MIN, FLT128_DENORM_MIN, 1, 0.5Q, 0};
        f128 d = edges[rng() % 6];
        unsigned __int128 b;
        memcpy(&b, &d, 16);
        if (b & ~((unsigned __int128)1 << 127)) b -= rng() % 3;
        return f128_from_bits(b | sign);
      }
    }
  }
};

}  // namespace

// %Le %Lf %Lg of binary128 in all rounding modes against MPFR.
TEST(FormatOracle, Binary128DecimalMatchesMpfr) {
  f128_source src(4242);
  std::mt19937_64 rng(31337);
  const long count = 150000 * scale();
  static const char conversions[] = "efgEFG";
  mpfr_t x;
  mpfr_init2(x, 113);
  long mismatches = 0;
  static char expect[20000];
  for (long n = 0; n < count; ++n) {
    f128 v = src.next();
    if (!finiteq(v)) continue;
    int mode = (int)(rng() % 4);
    char conv = conversions[rng() % 6];
    std::string flags = random_flags(rng);
    int p = random_precision(rng);
    if ((conv | 32) == 'f' && p > 200 && rng() % 4) p %= 200;
    std::string kspec = "%" + flags + "." + std::to_string(p) + "L" + conv;
    std::string mspec = "%" + flags + "." + std::to_string(p) + "R*" + conv;
    mpfr_set_float128(x, v, MPFR_RNDN);
    std::string k;
    {
      rounding_guard g(mode);
      k = kest_format(kspec.c_str(), v);
    }
    int r = mpfr_snprintf(expect, sizeof expect, mspec.c_str(), mpfr_modes[mode], x);
    if (r < 0 || (size_t)r >= sizeof expect) continue;
    if (k != expect) {
      if (++mismatches <= 20) {
        char hex[64];
        quadmath_snprintf(hex, sizeof hex, "%Qa", v);
        ADD_FAILURE() << kspec << " of " << hex << " in " << mode_names[mode] << ": kest \"" << k << "\" mpfr \""
                      << expect << "\"";
      }
    }
  }
  mpfr_clear(x);
  EXPECT_EQ(mismatches, 0) << "of " << count;
  printf("[ info ] %ld binary128 decimal conversions compared with MPFR\n", count);
}

// %La with and without precision against libquadmath, for normal values (both print the leading
// digit 1), in all rounding modes.
TEST(FormatOracle, Binary128HexMatchesQuadmath) {
  f128_source src(5151);
  std::mt19937_64 rng(8);
  const long count = 150000 * scale();
  long mismatches = 0, compared = 0;
  char expect[256];
  for (long n = 0; n < count; ++n) {
    f128 v = src.next();
    if (fabsq(v) < FLT128_MIN) continue;
    int mode = (int)(rng() % 4);
    std::string flags = random_flags(rng);
    int p = (int)(rng() % 32) - 2;
    std::string prec = p >= 0 ? "." + std::to_string(p) : "";
    char conv = (rng() & 1) ? 'a' : 'A';
    std::string kspec = "%" + flags + prec + "L" + conv;
    std::string qspec = "%" + flags + prec + "Q" + conv;
    rounding_guard g(mode);
    std::string k = kest_format(kspec.c_str(), v);
    quadmath_snprintf(expect, sizeof expect, qspec.c_str(), v);
    ++compared;
    if (k != expect && ++mismatches <= 20)
      ADD_FAILURE() << kspec << " in " << mode_names[mode] << ": kest \"" << k << "\" quadmath \"" << expect << "\"";
  }
  EXPECT_EQ(mismatches, 0) << "of " << compared;
}

// Every digit of the largest binary128 value and of the smallest subnormal.
TEST(FormatOracle, Binary128Extremes) {
  mpfr_t x;
  mpfr_init2(x, 113);
  static char expect[40000], got[40000];
  const f128 values[] = {FLT128_MAX, FLT128_DENORM_MIN, FLT128_MIN, -FLT128_MAX};
  for (f128 v : values) {
    mpfr_set_float128(x, v, MPFR_RNDN);
    for (const char *spec : {"%.0Lf", "%.16500Lf", "%.11500Le", "%.40Lg"}) {
      std::string m = spec;
      m.replace(m.find('L'), 1, "R");
      mpfr_snprintf(expect, sizeof expect, m.c_str(), x);
      va_list_free_format(got, sizeof got, spec, v);
      EXPECT_TRUE(strcmp(got, expect) == 0) << spec << ": first difference at "
                                             << std::mismatch(got, got + strlen(got), expect).first - got;
    }
  }
  mpfr_clear(x);
}

namespace {

std::string random_integer_spec(std::mt19937_64 &rng, bool allow_alt, bool allow_sign) {
  std::string f = "%";
  if (rng() % 4 == 0) f += '-';
  if (allow_sign && rng() % 4 == 0) f += '+';
  if (allow_sign && rng() % 4 == 0) f += ' ';
  if (allow_alt && rng() % 3 == 0) f += '#';
  if (rng() % 4 == 0) f += '0';
  if (rng() % 2) f += std::to_string(rng() % 30);
  if (rng() % 2) f += "." + std::to_string(rng() % 25);
  return f;
}

}  // namespace

// Integer conversions with every length modifier, flags, width and precision against the host.
TEST(FormatOracle, IntegersMatchHostPrintf) {
  std::mt19937_64 rng(2024);
  const long count = 400000 * scale();
  static const char *const lengths[] = {"hh", "h", "", "l", "ll", "j", "z", "t"};
  static const char conversions[] = "diouxX";
  long mismatches = 0;
  for (long n = 0; n < count; ++n) {
    uint64_t v = rng();
    switch (rng() % 4) {
      case 0: v &= 0xff; break;
      case 1: v = (uint64_t)(int64_t)(int8_t)v; break;
      case 2: v >>= rng() % 64; break;
    }
    char conv = conversions[rng() % 6];
    const char *len = lengths[rng() % 8];
    std::string spec = random_integer_spec(rng, conv != 'd' && conv != 'i' && conv != 'u',
                                           conv == 'd' || conv == 'i') + len + conv;
    std::string k, h;
    if (!strcmp(len, "hh") || !strcmp(len, "h") || !*len) {
      k = kest_format(spec.c_str(), (int)v);
      h = host_format(spec.c_str(), (int)v);
    } else {
      k = kest_format(spec.c_str(), (long)v);
      h = host_format(spec.c_str(), (long)v);
    }
    if (k != h && ++mismatches <= 20) ADD_FAILURE() << spec << " of " << v << ": kest \"" << k << "\" host \"" << h << "\"";
  }
  EXPECT_EQ(mismatches, 0) << "of " << count;
}

// Strings, characters, pointers, %%, %n and positional arguments against the host.
TEST(FormatOracle, TextConversionsMatchHostPrintf) {
  std::mt19937_64 rng(7);
  static const char *const words[] = {"", "a", "hello", "a longer string of text", "tab\there"};
  long mismatches = 0;
  for (int n = 0; n < 100000; ++n) {
    const char *w = words[rng() % 5];
    std::string spec = "%";
    if (rng() % 3 == 0) spec += '-';
    if (rng() % 2) spec += std::to_string(rng() % 30);
    if (rng() % 2) spec += "." + std::to_string(rng() % 12);
    std::string width = spec.substr(0, spec.find('.') == std::string::npos ? spec.size() : spec.find('.'));
    std::string fs = "<" + spec + "s|" + width + "c|%%>";
    int c = 'A' + (int)(rng() % 26);
    std::string k = kest_format(fs.c_str(), w, c);
    std::string h = host_format(fs.c_str(), w, c);
    if (k != h && ++mismatches <= 20) ADD_FAILURE() << fs << ": kest \"" << k << "\" host \"" << h << "\"";
  }
  EXPECT_EQ(mismatches, 0);
  for (uintptr_t p : {(uintptr_t)1, (uintptr_t)0xdeadbeef, ~(uintptr_t)0})
    for (const char *spec : {"%p", "%20p", "%-20p|"})
      EXPECT_EQ(kest_format(spec, (void *)p), host_format(spec, (void *)p));
  EXPECT_EQ(kest_format("%3$s %1$d %2$.*4$f|%1$x", 255, 3.14159, "s", 2),
            host_format("%3$s %1$d %2$.*4$f|%1$x", 255, 3.14159, "s", 2));
  int a = 0, b = 0;
  EXPECT_EQ(kest_format("abc%ndef%n", &a, &b), "abcdef");
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 6);
}
