// libFuzzer target for scan_float and scan_integer: any text. The host C library's strtod,
// strtof, strtol and strtoul are exact oracles for the value and the end pointer, MPFR for the
// binary128 value of the consumed text; the end pointer must not depend on the precision. The
// rounding mode alternates between to-nearest and upward with the input's length.
#include <fenv.h>
// clang has __float128 but not the _Float128 name MPFR declares its float128 functions with.
#define MPFR_WANT_FLOAT128
#ifdef __clang__
typedef __float128 _Float128;
#endif
#include <mpfr.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "format/scan_number.h"

namespace {

kest::f128 mpfr_binary128(const char *text, mpfr_rnd_t mode) {
  mpfr_exp_t old_min = mpfr_get_emin(), old_max = mpfr_get_emax();
  mpfr_set_emin(-16493);
  mpfr_set_emax(16384);
  mpfr_t x;
  mpfr_init2(x, 113);
  int t = mpfr_strtofr(x, text, nullptr, 0, mode);
  t = mpfr_check_range(x, t, mode);
  mpfr_subnormalize(x, t, mode);
  kest::f128 r = mpfr_get_float128(x, mode);
  mpfr_clear(x);
  mpfr_set_emin(old_min);
  mpfr_set_emax(old_max);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  bool upward = size & 1;
  fesetround(upward ? FE_UPWARD : FE_TONEAREST);
  char *s = (char *)malloc(size + 1);
  memcpy(s, data, size);
  s[size] = 0;
  size_t len = strlen(s);

  char *ends[3];
  double d = 0;
  float f = 0;
  kest::f128 q = 0;
  for (int precision = 0; precision < 3; ++precision) {
    int err = 0;
    kest::f128 v = kest::string_to_float(s, &ends[precision], precision, err);
    if (ends[precision] < s || ends[precision] > s + len) abort();
    if (precision == 0) f = (float)v;
    if (precision == 1) d = (double)v;
    if (precision == 2) q = v;
  }
  if (ends[0] != ends[1] || ends[1] != ends[2]) abort();

  char *hend;
  double hd = strtod(s, &hend);
  if (hend != ends[1]) abort();
  if (memcmp(&hd, &d, 8) != 0 && !(hd != hd && d != d)) abort();
  float hf = strtof(s, &hend);
  if (memcmp(&hf, &f, 4) != 0 && !(hf != hf && f != f)) abort();

  // MPFR reads a few forms C does not ("0b", "@") and overflows on exponents of many digits:
  // give it exactly the text this scanner took, and only with a short exponent.
  if (q == q && q - q == 0 && ends[2] > s) {
    std::string taken(s, ends[2]);
    bool hex = taken.find_first_of("xX") != std::string::npos;
    size_t e = taken.find_last_of(hex ? "pP" : "eE");
    bool long_exponent = false;
    if (e != std::string::npos) {
      size_t digits = taken.size() - e - 1;
      if (digits && (taken[e + 1] == '-' || taken[e + 1] == '+')) --digits;
      long_exponent = digits > 8;
    }
    if (!long_exponent &&
        (taken.find_first_of("@bB") == std::string::npos || hex)) {
      kest::f128 m = mpfr_binary128(taken.c_str(), upward ? MPFR_RNDU : MPFR_RNDN);
      if (memcmp(&m, &q, 16) != 0) abort();
    }
  }

  for (int base : {0, 10, 16, 2, 36, 7}) {
    int err = 0;
    char *kend;
    errno = 0;
    long k = (long)kest::string_to_integer(s, &kend, base, 0x8000000000000000ull, err);
    long h = strtol(s, &hend, base);
    if (k != h || kend != hend || (err == ERANGE) != (errno == ERANGE)) abort();
    errno = 0;
    unsigned long ku = kest::string_to_integer(s, &kend, base, ~0ull, err);
    unsigned long hu = strtoul(s, &hend, base);
    if (ku != hu || kend != hend) abort();
  }
  free(s);
  fesetround(FE_TONEAREST);
  return 0;
}
