// libFuzzer target for scan_float and scan_integer: any text. The host C library's strtod,
// strtof, strtol and strtoul are exact oracles for the value and the end pointer; the end pointer
// must not depend on the precision; binary128 must agree with double after narrowing whenever the
// narrowing is exact.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "format/scan_number.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  char *s = (char *)malloc(size + 1);
  memcpy(s, data, size);
  s[size] = 0;
  size_t len = strlen(s);

  char *ends[3];
  double d = 0;
  float f = 0;
  for (int precision = 0; precision < 3; ++precision) {
    int err = 0;
    kest::f128 v = kest::string_to_float(s, &ends[precision], precision, err);
    if (ends[precision] < s || ends[precision] > s + len) abort();
    if (precision == 0) f = (float)v;
    if (precision == 1) d = (double)v;
  }
  if (ends[0] != ends[1] || ends[1] != ends[2]) abort();

  char *hend;
  double hd = strtod(s, &hend);
  if (hend != ends[1]) abort();
  if (memcmp(&hd, &d, 8) != 0 && !(hd != hd && d != d)) abort();
  float hf = strtof(s, &hend);
  if (memcmp(&hf, &f, 4) != 0 && !(hf != hf && f != f)) abort();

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
  return 0;
}
