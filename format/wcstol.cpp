// wcstol, wcstoul, wcstoll, wcstoull, wcstoimax, wcstoumax: the integer scanner over a wide string.
#include <inttypes.h>
#include <wchar.h>
#include <wctype.h>

#include "format/scan_number.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"

using namespace kest;

namespace {

// Converts wide text to integers for the exports below, which share one routine and differ in the
// limit they pass and the type they cast its u64 result to. The limit here is 2^63, one above the
// largest signed 64-bit value.
constexpr u64 signed_limit = 0x8000000000000000ull;
constexpr u64 unsigned_limit = ~0ull;

// Leading wide white space is skipped first; with no number the end is the start itself.
u64 convert(const wchar_t *s, wchar_t **end, int base, u64 limit) {
  const wchar_t *p = s;
  while (iswspace((wint_t)*p)) ++p;
  int err = 0;
  usize n;
  u64 v = wide_string_to_integer(p, &n, base, limit, err);
  // Written on error only, so a successful call leaves the caller's errno as it was.
  if (err) current_thread()->errno_value = err;
  // For L"  42x" in base 10, p is s + 2 and n is 2, so the end is s + 4, at the 'x'.
  if (end) *end = const_cast<wchar_t *>(n ? p + n : s);
  return v;
}

}  // namespace

extern "C" {

KEST_EXPORT long wcstol(const wchar_t *__restrict s, wchar_t **__restrict end, int base) {
  return (long)convert(s, end, base, signed_limit);
}
KEST_EXPORT unsigned long wcstoul(const wchar_t *__restrict s, wchar_t **__restrict end, int base) {
  return convert(s, end, base, unsigned_limit);
}
KEST_EXPORT long long wcstoll(const wchar_t *__restrict s, wchar_t **__restrict end, int base) {
  return (long long)convert(s, end, base, signed_limit);
}
KEST_EXPORT unsigned long long wcstoull(const wchar_t *__restrict s, wchar_t **__restrict end, int base) {
  return convert(s, end, base, unsigned_limit);
}
KEST_EXPORT intmax_t wcstoimax(const wchar_t *__restrict s, wchar_t **__restrict end, int base) {
  return (intmax_t)convert(s, end, base, signed_limit);
}
KEST_EXPORT uintmax_t wcstoumax(const wchar_t *__restrict s, wchar_t **__restrict end, int base) {
  return convert(s, end, base, unsigned_limit);
}

}
