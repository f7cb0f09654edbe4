// select and pselect: cancellation points, both over the kernel's pselect6.
#include <errno.h>
#include <sys/select.h>

#include "runtime/cancellable_syscall.h"
#include "support/export.h"

using namespace kest;

namespace {

constexpr long kernel_sigset_bytes = 8;

// pselect6's sixth argument: the mask and its size.
struct mask_argument {
  const sigset_t *mask;
  long size;
};

}  // namespace

extern "C" {

// Like the kernel's own select, a microsecond count of a second or more carries into the seconds,
// and the time left is written back.
KEST_EXPORT int select(int n, fd_set *__restrict r, fd_set *__restrict w, fd_set *__restrict e,
                       struct timeval *__restrict tv) {
  struct timespec ts;
  if (tv) {
    if (tv->tv_sec < 0 || tv->tv_usec < 0) return (int)finish_syscall(-EINVAL);
    long carry = tv->tv_usec / 1000000;
    constexpr long max_seconds = 0x7fffffffffffffffL;
    ts.tv_sec = tv->tv_sec > max_seconds - carry ? max_seconds : tv->tv_sec + carry;
    ts.tv_nsec = tv->tv_usec % 1000000 * 1000;
  }
  long result = cancellable(SYS_pselect6, n, r, w, e, tv ? &ts : nullptr, nullptr);
  if (tv && result >= 0) {
    tv->tv_sec = ts.tv_sec;
    tv->tv_usec = ts.tv_nsec / 1000;
  }
  return (int)finish_syscall(result);
}

KEST_EXPORT int pselect(int n, fd_set *__restrict r, fd_set *__restrict w, fd_set *__restrict e,
                        const struct timespec *__restrict timeout, const sigset_t *__restrict mask) {
  struct timespec ts;
  if (timeout) ts = *timeout;
  mask_argument m = {mask, kernel_sigset_bytes};
  return (int)finish_syscall(cancellable(SYS_pselect6, n, r, w, e, timeout ? &ts : nullptr, mask ? &m : nullptr));
}

}
