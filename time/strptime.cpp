// strptime.
#include "runtime/thread_descriptor.h"
#include "support/export.h"
#include "time/time_core.h"

// Parses in the calling thread's current locale and returns the first unread character, or null on
// a mismatch.
extern "C" KEST_EXPORT char *strptime(const char *__restrict s, const char *__restrict format,
                                      struct tm *__restrict tm) {
  return const_cast<char *>(kest::parse_time(s, format, tm, kest::current_thread()->current_locale));
}
