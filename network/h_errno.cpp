// h_errno, herror and hstrerror.
#include <netdb.h>
#include <stdio.h>

#include "locale/locale_object.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"

using namespace kest;

#undef h_errno
extern "C" KEST_EXPORT int h_errno;
int h_errno;

extern "C" {

// The initial thread (the one without a stack of the library's making) uses the global object, so
// that programs built against it see the value; other threads have their own.
KEST_EXPORT int *__h_errno_location(void) noexcept {
  thread_descriptor *self = current_thread();
  return self->stack_top ? &self->h_errno_value : &h_errno;
}

// Translated through the current locale's message catalogue.
KEST_EXPORT const char *hstrerror(int code) noexcept {
  const char *text;
  switch (code) {
    case HOST_NOT_FOUND: text = "Host not found"; break;
    case TRY_AGAIN: text = "Try again"; break;
    case NO_RECOVERY: text = "Non-recoverable error"; break;
    case NO_DATA: text = "Address not available"; break;
    default: text = "Unknown error"; break;
  }
  return translate_current_message(text);
}

KEST_EXPORT void herror(const char *s) {
  fprintf(stderr, "%s%s%s\n", s ? s : "", s ? ": " : "", hstrerror(*__h_errno_location()));
}

}
