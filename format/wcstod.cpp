// wcstof, wcstod, wcstold: the floating scanner over a wide string.
#include <wchar.h>
#include <wctype.h>

#include "format/scan_number.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"

using namespace kest;

namespace {

// Turns wide text into floating numbers for three exports, which differ in the precision index
// they pass (0, 1 or 2) and in how they narrow the f128 result.
f128 convert(const wchar_t *s, wchar_t **end, int precision) {
  const wchar_t *p = s;
  while (iswspace((wint_t)*p)) ++p;
  int err = 0;
  usize n;
  f128 v = wide_string_to_float(p, &n, precision, err);
  if (err) current_thread()->errno_value = err;
  // n counts from p, past the white space. With n at 0 the end falls back to s, so skipped white
  // space is not reported as consumed.
  if (end) *end = const_cast<wchar_t *>(n ? p + n : s);
  return v;
}

}  // namespace

extern "C" {

KEST_EXPORT float wcstof(const wchar_t *__restrict s, wchar_t **__restrict end) {
  return f128_to_float(convert(s, end, 0));
}
KEST_EXPORT double wcstod(const wchar_t *__restrict s, wchar_t **__restrict end) {
  return f128_to_double(convert(s, end, 1));
}
KEST_EXPORT long double wcstold(const wchar_t *__restrict s, wchar_t **__restrict end) { return convert(s, end, 2); }

}
