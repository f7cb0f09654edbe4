// strtof, strtod, strtold, atof, their __*_internal and _l names.
#include <errno.h>
#include <stdlib.h>

#include "format/scan_number.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"

using namespace kest;

namespace {

// The scanner has already rounded to the target precision (or returned an exact value), so the
// narrowing conversion of the callers is exact, in every rounding mode.
f128 convert(const char *s, char **end, int precision) {
  int err = 0;
  f128 v = string_to_float(s, end, precision, err);
  if (err) current_thread()->errno_value = err;
  return v;
}

}  // namespace

extern "C" {

KEST_EXPORT float strtof(const char *__restrict s, char **__restrict end) {
  return f128_to_float(convert(s, end, 0));
}
KEST_EXPORT double strtod(const char *__restrict s, char **__restrict end) {
  return f128_to_double(convert(s, end, 1));
}
KEST_EXPORT long double strtold(const char *__restrict s, char **__restrict end) { return convert(s, end, 2); }

KEST_EXPORT double atof(const char *s) { return strtod(s, nullptr); }

KEST_EXPORT float __strtof_internal(const char *s, char **end, int) { return strtof(s, end); }
KEST_EXPORT double __strtod_internal(const char *s, char **end, int) { return strtod(s, end); }
KEST_EXPORT long double __strtold_internal(const char *s, char **end, int) { return strtold(s, end); }

// Every locale keeps the C locale's radix character '.'; the locale argument is accepted and
// ignored.
KEST_EXPORT float strtof_l(const char *__restrict s, char **__restrict end, __kest_locale_t) { return strtof(s, end); }
KEST_EXPORT double strtod_l(const char *__restrict s, char **__restrict end, __kest_locale_t) { return strtod(s, end); }
KEST_EXPORT long double strtold_l(const char *__restrict s, char **__restrict end, __kest_locale_t) {
  return strtold(s, end);
}
KEST_EXPORT float __strtof_l(const char *s, char **end, __kest_locale_t) { return strtof(s, end); }
KEST_EXPORT double __strtod_l(const char *s, char **end, __kest_locale_t) { return strtod(s, end); }
KEST_EXPORT long double __strtold_l(const char *s, char **end, __kest_locale_t) { return strtold(s, end); }

}
