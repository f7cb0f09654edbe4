// h_errno, herror and hstrerror.
#include <netdb.h>
#include <stdio.h>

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

// The C texts; translation by the current locale's message catalogue is not applied yet.
KEST_EXPORT const char *hstrerror(int code) noexcept {
  switch (code) {
    case HOST_NOT_FOUND: return "Host not found";
    case TRY_AGAIN: return "Try again";
    case NO_RECOVERY: return "Non-recoverable error";
    case NO_DATA: return "Address not available";
    default: return "Unknown error";
  }
}

KEST_EXPORT void herror(const char *s) {
  fprintf(stderr, "%s%s%s\n", s ? s : "", s ? ": " : "", hstrerror(*__h_errno_location()));
}

}
