// sigsuspend, sigtimedwait, sigwaitinfo, sigwait and sigaltstack.
#include <errno.h>
#include <signal.h>

#include "process/signal_kernel.h"
#include "runtime/cancellable_syscall.h"
#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Both waits are cancellation points.
KEST_EXPORT int sigsuspend(const sigset_t *mask) {
  // Waits for signals and sets the alternate signal stack, handing kernel errors back as -1 with
  // errno. The waits for a chosen set all go through sigtimedwait, with a null timeout meaning no
  // time limit.
  return (int)finish_syscall(cancellable(SYS_rt_sigsuspend, mask, kernel_sigset_bytes));
}

KEST_EXPORT int sigtimedwait(const sigset_t *__restrict mask, siginfo_t *__restrict info,
                             const struct timespec *__restrict timeout) {
  long r;
  // A handler for some other signal can interrupt the wait; that is no result for the caller, so
  // the wait starts again.
  do r = cancellable(SYS_rt_sigtimedwait, mask, info, timeout, kernel_sigset_bytes);
  while (r == -EINTR);
  return (int)finish_syscall(r);
}

KEST_EXPORT int sigwaitinfo(const sigset_t *__restrict mask, siginfo_t *__restrict info) {
  return sigtimedwait(mask, info, nullptr);
}

// Reports failure as -1 with errno set.
KEST_EXPORT int sigwait(const sigset_t *__restrict mask, int *__restrict sig) {
  siginfo_t info;
  if (sigtimedwait(mask, &info, nullptr) < 0) return -1;
  *sig = info.si_signo;
  return 0;
}

KEST_EXPORT int sigaltstack(const stack_t *__restrict ss, stack_t *__restrict old) noexcept {
  if (ss) {
    // The size matters only when a stack is being installed, so SS_DISABLE skips this test.
    if (!(ss->ss_flags & SS_DISABLE) && ss->ss_size < MINSIGSTKSZ) {
      errno = ENOMEM;
      return -1;
    }
    if (ss->ss_flags & SS_ONSTACK) {
      errno = EINVAL;
      return -1;
    }
  }
  return (int)finish_syscall(raw_syscall(SYS_sigaltstack, ss, old));
}

}
