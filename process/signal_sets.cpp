// The signal-set functions and the real-time signal range. Only the first 64 bits of a set are
// used: bit n-1 stands for signal n.
#include <errno.h>
#include <signal.h>

#include "process/signal_kernel.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Builds, edits and tests signal sets as bit operations on the first word of a sigset_t, leaving
// any later words untouched. Adding or deleting a reserved signal fails with EINVAL, and filling a
// set leaves those signals out.
KEST_EXPORT int sigemptyset(sigset_t *set) noexcept {
  set->__bits[0] = 0;
  return 0;
}

KEST_EXPORT int sigfillset(sigset_t *set) noexcept {
  set->__bits[0] = application_signals;
  return 0;
}

KEST_EXPORT int sigaddset(sigset_t *set, int sig) noexcept {
  if (sig < 1 || sig > 64 || is_reserved_signal(sig)) {
    errno = EINVAL;
    return -1;
  }
  set->__bits[0] |= signal_bit(sig);
  return 0;
}

KEST_EXPORT int sigdelset(sigset_t *set, int sig) noexcept {
  if (sig < 1 || sig > 64 || is_reserved_signal(sig)) {
    errno = EINVAL;
    return -1;
  }
  set->__bits[0] &= ~signal_bit(sig);
  return 0;
}

KEST_EXPORT int sigismember(const sigset_t *set, int sig) noexcept {
  // A number out of range is simply not a member and errno stays as it was; the test also keeps
  // the shift in signal_bit between 0 and 63.
  if (sig < 1 || sig > 64) return 0;
  return (set->__bits[0] & signal_bit(sig)) != 0;
}

KEST_EXPORT int sigisemptyset(const sigset_t *set) noexcept { return set->__bits[0] == 0; }

KEST_EXPORT int sigandset(sigset_t *dst, const sigset_t *a, const sigset_t *b) noexcept {
  dst->__bits[0] = a->__bits[0] & b->__bits[0];
  return 0;
}

KEST_EXPORT int sigorset(sigset_t *dst, const sigset_t *a, const sigset_t *b) noexcept {
  dst->__bits[0] = a->__bits[0] | b->__bits[0];
  return 0;
}

// The first number above the reserved 32 to 34.
KEST_EXPORT int __libc_current_sigrtmin(void) noexcept { return 35; }
KEST_EXPORT int __libc_current_sigrtmax(void) noexcept { return 64; }

}
