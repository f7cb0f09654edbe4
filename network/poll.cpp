// poll and ppoll: cancellation points. The kernel has only ppoll here.
#include <errno.h>
#include <poll.h>

#include "runtime/cancellable_syscall.h"
#include "support/export.h"

using namespace kest;

namespace {
// The kernel's signal mask is 64 bits.
constexpr long kernel_sigset_bytes = 8;
}

extern "C" {

KEST_EXPORT int poll(struct pollfd *fds, nfds_t n, int timeout) {
  struct timespec ts = {timeout / 1000, (timeout % 1000) * 1000000L};
  return (int)finish_syscall(cancellable(SYS_ppoll, fds, n, timeout >= 0 ? &ts : nullptr, nullptr, 0));
}

KEST_EXPORT int ppoll(struct pollfd *fds, nfds_t n, const struct timespec *timeout, const sigset_t *mask) {
  // The kernel writes the time left into its argument; the caller's is const.
  struct timespec ts;
  if (timeout) ts = *timeout;
  return (int)finish_syscall(
      cancellable(SYS_ppoll, fds, n, timeout ? &ts : nullptr, mask, mask ? kernel_sigset_bytes : 0));
}

}
