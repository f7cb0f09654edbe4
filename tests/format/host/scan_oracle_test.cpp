// The number scanners against oracles: the host's strtod, strtof and strtol (correctly rounded in
// every rounding mode) and MPFR for binary128. Random digit strings, printed doubles, exact
// half-way points between neighbouring values and their perturbations, subnormals, overflow,
// hexadecimal input, in all four rounding modes. KEST_ORACLE_SCALE multiplies the counts.
#define MPFR_WANT_FLOAT128
#include <fenv.h>
#include <gtest/gtest.h>
#include <mpfr.h>
#include <quadmath.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "format/scan_number.h"

using kest::f128;

namespace {

long scale() {
  const char *s = getenv("KEST_ORACLE_SCALE");
  long v = s ? atol(s) : 1;
  return v > 0 ? v : 1;
}

constexpr int rounding_modes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
constexpr mpfr_rnd_t mpfr_modes[4] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};
constexpr const char *mode_names[4] = {"nearest", "upward", "downward", "toward-zero"};

struct rounding_guard {
  explicit rounding_guard(int m) { fesetround(rounding_modes[m]); }
  ~rounding_guard() { fesetround(FE_TONEAREST); }
};

std::string digits(std::mt19937_64 &rng, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (char)('0' + rng() % 10);
  return s;
}

// Decimal text in the shapes people and programs write: random digit strings with a point and an
// exponent anywhere, printed doubles, exact half-way points and their neighbours.
struct text_source {
  std::mt19937_64 rng;
  int max_exponent;  // decimal exponent range of random strings
  int deep_low, deep_high;  // below the normal range, down past the smallest subnormal
  text_source(uint64_t seed, int range, int low, int high)
      : rng(seed), max_exponent(range), deep_low(low), deep_high(high) {}

  std::string random_decimal() {
    std::string s;
    if (rng() % 4 == 0) s += (rng() & 1) ? "-" : "+";
    if (rng() % 8 == 0) s += std::string(rng() % 5, '0');
    int n = 1 + (int)(rng() % (rng() % 4 ? 20 : 80));
    std::string d = digits(rng, n);
    int point = (int)(rng() % (n + 2)) - 1;
    if (point >= 0 && point <= n) d.insert((size_t)point, ".");
    s += d;
    if (rng() % 2) {
      s += (rng() & 1) ? 'e' : 'E';
      int e = (int)(rng() % (2 * max_exponent + 1)) - max_exponent;
      if (rng() % 8 == 0) e = deep_low + (int)(rng() % (deep_high - deep_low + 1));
      s += std::to_string(e);
    }
    return s;
  }

  std::string printed_double() {
    double d;
    uint64_t b = rng();
    memcpy(&d, &b, 8);
    if (!std::isfinite(d)) d = 1.5;
    char buf[64];
    static const char *const formats[] = {"%.17g", "%.16g", "%.15g", "%.*e", "%a", "%.20g"};
    int f = (int)(rng() % 6);
    if (f == 3)
      snprintf(buf, sizeof buf, "%.*e", (int)(rng() % 25), d);
    else
      snprintf(buf, sizeof buf, formats[f], d);
    return buf;
  }

  // The exact midpoint between a double and its successor (exact in the host's 64-bit long
  // double), printed in full, then possibly nudged in its last digit or extended.
  std::string halfway() {
    double d;
    uint64_t b = rng() & 0x7fefffffffffffffull;
    if (rng() % 4 == 0) b &= 0x000fffffffffffffull | (rng() % 64) << 52;
    memcpy(&d, &b, 8);
    long double mid = ((long double)d + (long double)nextafter(d, INFINITY)) / 2;
    static char buf[1200];
    snprintf(buf, sizeof buf, "%.*Le", 800, mid);
    std::string s = buf;
    size_t e = s.find('e');
    std::string mant = s.substr(0, e), ex = s.substr(e);
    while (mant.back() == '0') mant.pop_back();
    switch (rng() % 4) {
      case 0: break;
      case 1: mant += std::string(rng() % 50, '0') + "1"; break;
      case 2: {
        char &c = mant.back();
        if (c > '0' && c <= '9') --c;
        break;
      }
      default: mant += std::string(rng() % 900, '0'); break;
    }
    return mant + ex;
  }

  // A double printed exactly, plus a tiny tail (or minus, in its last digit): the value lies
  // just beside a representable one, which only a correct sticky bit resolves in directed modes.
  std::string exact_plus_tail() {
    double d;
    uint64_t b = rng() & 0x7fefffffffffffffull;
    memcpy(&d, &b, 8);
    static char buf[1200];
    snprintf(buf, sizeof buf, "%.*e", 800, d);
    std::string s = buf;
    size_t e = s.find('e');
    std::string mant = s.substr(0, e), ex = s.substr(e);
    while (mant.back() == '0') mant.pop_back();
    if (mant.back() == '.') mant += '0';
    if (rng() & 1) {
      mant += std::string(rng() % 40, '0') + "1";
    } else {
      char &c = mant.back();
      if (c > '0') --c, mant += "9999";
    }
    return mant + ex;
  }

  // Hexadecimal text with more digits than the target keeps, often near or below the normal
  // range, where the subnormal result keeps fewer bits.
  std::string long_hex() {
    static const char hex[] = "0123456789abcdef";
    std::string s = (rng() & 1) ? "0x1." : "0x";
    int n = 8 + (int)(rng() % 24);
    for (int i = 0; i < n; ++i) s += hex[rng() % 16];
    int e = (rng() & 1) ? deep_low + (int)(rng() % (deep_high - deep_low + 1)) : (int)(rng() % 601) - 300;
    s += "p" + std::to_string(e * 10 / 3);  // the decimal exponent range, in powers of two
    return s;
  }

  std::string next() {
    switch (rng() % 6) {
      case 0:
      case 1: return random_decimal();
      case 2: return printed_double();
      case 3: return exact_plus_tail();
      case 4: return long_hex();
      default: return halfway();
    }
  }
};

bool same_bits(double a, double b) { return memcmp(&a, &b, 8) == 0 || (a != a && b != b); }
bool same_bits(float a, float b) { return memcmp(&a, &b, 4) == 0 || (a != a && b != b); }

}  // namespace

// The correctly rounded double of a hexadecimal text, from MPFR, with the errno it calls for.
// (The host's strtod loses the last bits of some long hexadecimal inputs in the subnormal range,
// so it is no oracle there.)
double mpfr_double(const std::string &s, int mode, char **end, int *expect_errno) {
  mpfr_exp_t old_min = mpfr_get_emin(), old_max = mpfr_get_emax();
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  mpfr_t x;
  mpfr_init2(x, 53);
  mpfr_clear_flags();
  int t = mpfr_strtofr(x, s.c_str(), end, 0, mpfr_modes[mode]);
  t = mpfr_check_range(x, t, mpfr_modes[mode]);
  t = mpfr_subnormalize(x, t, mpfr_modes[mode]);
  double r = mpfr_get_d(x, mpfr_modes[mode]);
  *expect_errno = (mpfr_overflow_p() || (t != 0 && fabs(r) < DBL_MIN)) ? ERANGE : 0;
  mpfr_clear(x);
  mpfr_set_emin(old_min);
  mpfr_set_emax(old_max);
  return r;
}

// strtod against the host, in all rounding modes: value, end pointer and errno; hexadecimal
// text against MPFR.
TEST(ScanOracle, DoubleMatchesHostStrtod) {
  text_source src(1, 340, -1320, -300);
  std::mt19937_64 rng(2);
  const long count = 500000 * scale();
  long mismatches = 0;
  for (long n = 0; n < count; ++n) {
    std::string s = src.next();
    int mode = (int)(rng() % 4);
    rounding_guard g(mode);
    int err = 0;
    char *kend, *hend;
    double k = (double)kest::string_to_float(s.c_str(), &kend, 1, err);
    errno = 0;
    double h = strtod(s.c_str(), &hend);
    int herr = errno;
    if (s.find_first_of("xX") != std::string::npos && hend == s.c_str() + s.size()) {
      fesetround(FE_TONEAREST);
      h = mpfr_double(s, mode, &hend, &herr);
    }
    if (!same_bits(k, h) || kend != hend || err != herr) {
      if (++mismatches <= 20)
        ADD_FAILURE() << "\"" << s.substr(0, 200) << "\" in " << mode_names[mode] << ": kest " << k << " end+"
                      << kend - s.c_str() << " errno " << err << ", host " << h << " end+" << hend - s.c_str()
                      << " errno " << herr;
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << count;
  printf("[ info ] %ld strtod conversions compared with the host\n", count);
}

// strtof against the host in all rounding modes.
TEST(ScanOracle, FloatMatchesHostStrtof) {
  text_source src(3, 50, -200, -30);
  std::mt19937_64 rng(4);
  const long count = 300000 * scale();
  long mismatches = 0;
  for (long n = 0; n < count; ++n) {
    std::string s = src.next();
    int mode = (int)(rng() % 4);
    rounding_guard g(mode);
    int err = 0;
    char *kend, *hend;
    float k = (float)kest::string_to_float(s.c_str(), &kend, 0, err);
    errno = 0;
    float h = strtof(s.c_str(), &hend);
    int herr = errno;
    if (!same_bits(k, h) || kend != hend || err != herr) {
      if (++mismatches <= 20)
        ADD_FAILURE() << "\"" << s.substr(0, 200) << "\" in " << mode_names[mode] << ": kest " << k << " errno "
                      << err << ", host " << h << " errno " << herr;
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << count;
}

namespace {

// The correctly rounded binary128 value of a decimal or hexadecimal text, subnormals included.
f128 mpfr_binary128(const std::string &s, int mode, int *inexact_tiny, int *overflow) {
  mpfr_exp_t old_min = mpfr_get_emin(), old_max = mpfr_get_emax();
  mpfr_set_emin(-16493);
  mpfr_set_emax(16384);
  mpfr_t x;
  mpfr_init2(x, 113);
  mpfr_clear_flags();
  int t = mpfr_strtofr(x, s.c_str(), nullptr, 0, mpfr_modes[mode]);
  t = mpfr_check_range(x, t, mpfr_modes[mode]);
  t = mpfr_subnormalize(x, t, mpfr_modes[mode]);
  f128 r = mpfr_get_float128(x, mpfr_modes[mode]);
  *overflow = mpfr_overflow_p();
  *inexact_tiny = t != 0 && fabsq(r) < FLT128_MIN;
  mpfr_clear(x);
  mpfr_set_emin(old_min);
  mpfr_set_emax(old_max);
  return r;
}

std::string binary128_halfway(std::mt19937_64 &rng) {
  unsigned __int128 b = ((unsigned __int128)rng() << 64 | rng()) & (~(unsigned __int128)0 >> 1);
  if ((b >> 112) == 0x7fff) b &= ~((unsigned __int128)1 << 126);
  if (rng() % 4 == 0) b &= ((unsigned __int128)1 << 112) - 1;  // subnormal
  f128 lo, hi;
  memcpy(&lo, &b, 16);
  ++b;
  memcpy(&hi, &b, 16);
  mpfr_t x, y;
  mpfr_init2(x, 128);
  mpfr_init2(y, 128);
  mpfr_set_float128(x, lo, MPFR_RNDN);
  mpfr_set_float128(y, hi, MPFR_RNDN);
  mpfr_add(x, x, y, MPFR_RNDN);  // exact: one more bit than binary128 needs
  mpfr_div_2ui(x, x, 1, MPFR_RNDN);
  static char buf[13000];
  // All digits of the midpoint (exact) for a third of the cases, a long prefix for the others.
  mpfr_snprintf(buf, sizeof buf, "%.*Re", rng() % 3 == 0 ? 12000 : 150, x);
  mpfr_clear(x);
  mpfr_clear(y);
  std::string s = buf;
  size_t e = s.find('e');
  std::string mant = s.substr(0, e), ex = s.substr(e);
  while (mant.back() == '0') mant.pop_back();
  if (rng() % 3 == 0) mant += std::string(rng() % 30, '0') + "1";
  return mant + ex;
}

}  // namespace

// strtold (binary128) against MPFR in all rounding modes; ERANGE exactly for overflow and for
// inexact results below the normal range.
TEST(ScanOracle, Binary128MatchesMpfr) {
  text_source src(5, 4970, -16760, -4900);
  std::mt19937_64 rng(6);
  const long count = 30000 * scale();
  long mismatches = 0;
  for (long n = 0; n < count; ++n) {
    std::string s;
    switch (rng() % 5) {
      case 0: s = binary128_halfway(rng); break;
      case 1: {
        char buf[80];
        unsigned __int128 b = (unsigned __int128)rng() << 64 | rng();
        f128 v;
        memcpy(&v, &b, 16);
        if (!finiteq(v)) v = 1;
        quadmath_snprintf(buf, sizeof buf, (rng() & 1) ? "%.36Qe" : "%Qa", v);
        s = buf;
        break;
      }
      case 3: {  // a binary128 value printed exactly plus a tiny tail
        unsigned __int128 b = ((unsigned __int128)rng() << 64 | rng()) & (~(unsigned __int128)0 >> 1);
        b = (b & (((unsigned __int128)1 << 112) - 1)) | (unsigned __int128)(16383 - 200 + rng() % 400) << 112;
        if (rng() % 3 == 0) b &= ~(((unsigned __int128)1 << 112) - 1);  // a power of two
        f128 v;
        memcpy(&v, &b, 16);
        mpfr_t x;
        mpfr_init2(x, 113);
        mpfr_set_float128(x, v, MPFR_RNDN);
        static char buf[2000];
        mpfr_snprintf(buf, sizeof buf, "%.*Re", 1000, x);
        mpfr_clear(x);
        s = buf;
        size_t e = s.find('e');
        std::string mant = s.substr(0, e), ex = s.substr(e);
        while (mant.back() == '0') mant.pop_back();
        if (mant.back() == '.') mant += '0';
        s = mant + std::string(rng() % 30, '0') + "1" + ex;
        break;
      }
      case 2:
        if (rng() & 1) {  // hexadecimal with more digits than binary128 holds
          static const char hex[] = "0123456789abcdef";
          s = (rng() & 1) ? "0x1." : "0x";
          int n = 20 + (int)(rng() % 20);
          for (int i = 0; i < n; ++i) s += hex[rng() % 16];
          s += "p" + std::to_string((int)(rng() % 33000) - 16500);
          break;
        }
        [[fallthrough]];
      default: s = src.random_decimal(); break;
    }
    int mode = (int)(rng() % 4);
    int tiny, overflow;
    f128 expect = mpfr_binary128(s, mode, &tiny, &overflow);
    int err = 0;
    char *end;
    f128 got;
    {
      rounding_guard g(mode);
      got = kest::string_to_float(s.c_str(), &end, 2, err);
    }
    bool ok = memcmp(&got, &expect, 16) == 0 && *end == 0 && (err == ERANGE) == (tiny || overflow);
    if (!ok && ++mismatches <= 20) {
      char a[64], b[64];
      quadmath_snprintf(a, sizeof a, "%Qa", got);
      quadmath_snprintf(b, sizeof b, "%Qa", expect);
      ADD_FAILURE() << "\"" << s.substr(0, 120) << "...\" in " << mode_names[mode] << ": kest " << a << " errno " << err
                    << ", mpfr " << b << (tiny ? " (tiny)" : "") << (overflow ? " (overflow)" : "");
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << count;
  printf("[ info ] %ld binary128 conversions compared with MPFR\n", count);
}

// The integer scanners against the host's strtol, strtoul, strtoll and strtoull in every base.
TEST(ScanOracle, IntegersMatchHost) {
  std::mt19937_64 rng(11);
  const long count = 400000 * scale();
  static const char alphabet[] = "0123456789abcdefxyzXZ+- \t";
  long mismatches = 0;
  for (long n = 0; n < count; ++n) {
    std::string s;
    if (rng() % 3 == 0) s += std::string(rng() % 3, ' ');
    if (rng() % 3 == 0) s += (rng() & 1) ? "-" : "+";
    if (rng() % 3 == 0) s += (rng() & 1) ? "0x" : "0";
    int len = (int)(rng() % 30);
    for (int i = 0; i < len; ++i) s += rng() % 4 ? (char)('0' + rng() % 10) : alphabet[rng() % (sizeof alphabet - 1)];
    int base = (int)(rng() % 40) - 1;
    if (rng() % 3 == 0) base = (int)(rng() % 3) * 8 + (rng() % 3 == 0 ? 0 : 10) % 17;
    bool is_signed = rng() & 1;
    int err = 0;
    char *kend, *hend;
    uint64_t k = kest::string_to_integer(s.c_str(), &kend, base, is_signed ? 0x8000000000000000ull : ~0ull, err);
    errno = 0;
    hend = const_cast<char *>(s.c_str());  // the host leaves it alone for an invalid base
    uint64_t h = is_signed ? (uint64_t)strtol(s.c_str(), &hend, base) : strtoul(s.c_str(), &hend, base);
    int herr = errno;
    // This library reports a text without digits as EINVAL; the host leaves errno alone there.
    if (err == EINVAL && herr == 0 && kend == s.c_str()) herr = EINVAL;
    // For an invalid base the end pointer is not specified.
    if (base < 0 || base == 1 || base > 36) hend = kend;
    if ((k != h || kend != hend || err != herr) && ++mismatches <= 20)
      ADD_FAILURE() << "\"" << s << "\" base " << base << (is_signed ? " signed" : " unsigned") << ": kest " << k
                    << " end+" << kend - s.c_str() << " errno " << err << ", host " << h << " end+" << hend - s.c_str()
                    << " errno " << herr;
  }
  EXPECT_EQ(mismatches, 0) << "of " << count;
}

// The documented edge cases of the float scanner, at the core.
TEST(ScanOracle, FloatEdgeCases) {
  struct row {
    const char *text;
    int consumed;
  };
  static const row rows[] = {{"1e", 1}, {"1e+", 1}, {"infinit", 3}, {"nan(abc)", 8}, {"nan( )", 3},
                             {"0x.8p1", 6}, {"0x", 1}, {"-0x.p1", 2}, {"infinity", 8}, {"nan(", 3}};
  for (const row &r : rows) {
    for (int precision = 0; precision < 3; ++precision) {
      int err = 0;
      char *end;
      kest::string_to_float(r.text, &end, precision, err);
      EXPECT_EQ(end - r.text, r.consumed) << r.text;
    }
  }
  int err = 0;
  char *end;
  EXPECT_TRUE(kest::string_to_float("-nan", &end, 1, err) != kest::string_to_float("-nan", &end, 1, err));
  EXPECT_EQ(kest::string_to_float("", &end, 3, err), 0);
}
