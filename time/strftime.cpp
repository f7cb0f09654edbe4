// strftime and strftime_l.
#include "runtime/thread_descriptor.h"
#include "support/export.h"
#include "time/time_core.h"

using namespace kest;

extern "C" {

// Both entry points format through format_time, with validated_zone_name supplying %Z, so a
// tm_zone that matches no known zone name shows as empty text.
KEST_EXPORT size_t strftime_l(char *__restrict s, size_t n, const char *__restrict format,
                              const struct tm *__restrict tm, locale_t locale) {
  return format_time(s, n, format, tm, locale, validated_zone_name);
}

KEST_EXPORT size_t strftime(char *__restrict s, size_t n, const char *__restrict format,
                            const struct tm *__restrict tm) {
  // The locale is the calling thread's, looked up at each call.
  return format_time(s, n, format, tm, current_thread()->current_locale, validated_zone_name);
}

}
