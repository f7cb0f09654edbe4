// strtol, strtoul, strtoll, strtoull, strtoimax, strtoumax, their __*_internal and _l names.
#include <errno.h>
#include <inttypes.h>
#include <stdlib.h>

#include "format/scan_number.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"

using namespace kest;

namespace {

// The limit is the magnitude of the type's minimum for signed types (even) and the maximum for
// unsigned ones (odd); scan_integer clamps to it.
constexpr u64 signed_limit = 0x8000000000000000ull;
constexpr u64 unsigned_limit = ~0ull;

u64 convert(const char *s, char **end, int base, u64 limit) {
  int err = 0;
  u64 v = string_to_integer(s, end, base, limit, err);
  if (err) current_thread()->errno_value = err;
  return v;
}

}  // namespace

extern "C" {

KEST_EXPORT long strtol(const char *__restrict s, char **__restrict end, int base) {
  return (long)convert(s, end, base, signed_limit);
}
KEST_EXPORT unsigned long strtoul(const char *__restrict s, char **__restrict end, int base) {
  return convert(s, end, base, unsigned_limit);
}
KEST_EXPORT long long strtoll(const char *__restrict s, char **__restrict end, int base) {
  return (long long)convert(s, end, base, signed_limit);
}
KEST_EXPORT unsigned long long strtoull(const char *__restrict s, char **__restrict end, int base) {
  return convert(s, end, base, unsigned_limit);
}
KEST_EXPORT intmax_t strtoimax(const char *__restrict s, char **__restrict end, int base) {
  return (intmax_t)convert(s, end, base, signed_limit);
}
KEST_EXPORT uintmax_t strtoumax(const char *__restrict s, char **__restrict end, int base) {
  return convert(s, end, base, unsigned_limit);
}

// The names older compilers emitted for these calls; the last argument (digit grouping) is not
// supported and ignored.
KEST_EXPORT long __strtol_internal(const char *s, char **end, int base, int) { return strtol(s, end, base); }
KEST_EXPORT unsigned long __strtoul_internal(const char *s, char **end, int base, int) {
  return strtoul(s, end, base);
}
KEST_EXPORT long long __strtoll_internal(const char *s, char **end, int base, int) { return strtoll(s, end, base); }
KEST_EXPORT unsigned long long __strtoull_internal(const char *s, char **end, int base, int) {
  return strtoull(s, end, base);
}
KEST_EXPORT intmax_t __strtoimax_internal(const char *s, char **end, int base, int) { return strtoimax(s, end, base); }
KEST_EXPORT uintmax_t __strtoumax_internal(const char *s, char **end, int base, int) {
  return strtoumax(s, end, base);
}

// Integer syntax does not depend on the locale.
KEST_EXPORT long strtol_l(const char *s, char **end, int base, __kest_locale_t) { return strtol(s, end, base); }
KEST_EXPORT unsigned long strtoul_l(const char *s, char **end, int base, __kest_locale_t) { return strtoul(s, end, base); }
KEST_EXPORT long long strtoll_l(const char *s, char **end, int base, __kest_locale_t) { return strtoll(s, end, base); }
KEST_EXPORT unsigned long long strtoull_l(const char *s, char **end, int base, __kest_locale_t) {
  return strtoull(s, end, base);
}
KEST_EXPORT long __strtol_l(const char *s, char **end, int base, __kest_locale_t) { return strtol(s, end, base); }
KEST_EXPORT unsigned long __strtoul_l(const char *s, char **end, int base, __kest_locale_t) {
  return strtoul(s, end, base);
}
KEST_EXPORT long long __strtoll_l(const char *s, char **end, int base, __kest_locale_t) {
  return strtoll(s, end, base);
}
KEST_EXPORT unsigned long long __strtoull_l(const char *s, char **end, int base, __kest_locale_t) {
  return strtoull(s, end, base);
}

}
