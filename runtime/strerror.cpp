// strerror, strerror_l, strerror_r and their compatibility names.
#include <errno.h>

#include "locale/locale_object.h"
#include "runtime/error_table.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT char *strerror_l(int number, __locale_struct *loc) {
  // Translated through the locale's LC_MESSAGES catalogue, when it has one.
  return const_cast<char *>(translate_message_in(error_message_text(number), loc));
}
KEST_ALIAS(strerror_l, __strerror_l);

KEST_EXPORT char *strerror(int number) { return strerror_l(number, current_thread()->current_locale); }

// The POSIX form: returns an error number and leaves errno alone.
KEST_EXPORT int strerror_r(int number, char *buf, usize len) {
  const char *msg = strerror(number);
  usize n = 0;
  while (msg[n]) ++n;
  if (n >= len) {
    if (len) {
      __builtin_memcpy(buf, msg, len - 1);
      buf[len - 1] = 0;
    }
    return ERANGE;
  }
  __builtin_memcpy(buf, msg, n + 1);
  return 0;
}
KEST_ALIAS(strerror_r, __xpg_strerror_r);

}
