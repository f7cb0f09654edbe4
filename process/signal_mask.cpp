// pthread_sigmask, sigprocmask, sigpending and the internal mask helpers.
#include <errno.h>
#include <signal.h>

#include "process/signal_kernel.h"
#include "runtime/syscall.h"
#include "support/export.h"

namespace kest {

// Reads and changes the calling thread's signal mask through one system call, rt_sigprocmask. The
// internal helpers ignore its result and keep the old mask unfiltered in a word the caller owns,
// so a block must be paired with a restore from that same word. The public functions report
// failure, and sigprocmask only turns pthread_sigmask's error number into errno and -1.
void block_all_signals(u64 *saved) {
  u64 all = all_signals;
  raw_syscall(SYS_rt_sigprocmask, sig_block, &all, saved, kernel_sigset_bytes);
}

void block_application_signals(u64 *saved) {
  u64 app = application_signals;
  raw_syscall(SYS_rt_sigprocmask, sig_block, &app, saved, kernel_sigset_bytes);
}

void restore_signal_mask(const u64 *saved) {
  raw_syscall(SYS_rt_sigprocmask, sig_setmask, saved, 0, kernel_sigset_bytes);
}

}  // namespace kest

using namespace kest;

extern "C" {

// Returns an error number; the reserved signals never appear in the mask handed back.
KEST_EXPORT int pthread_sigmask(int how, const sigset_t *__restrict set, sigset_t *__restrict old) noexcept {
  // A null set only asks for the current mask, so how is not checked then.
  if (set && (unsigned)how > 2) return EINVAL;
  long r = raw_syscall(SYS_rt_sigprocmask, how, set, old, kernel_sigset_bytes);
  if (is_error_result(r)) return (int)-r;
  if (old) old->__bits[0] &= ~reserved_signal_set;
  return 0;
}

KEST_EXPORT int sigprocmask(int how, const sigset_t *__restrict set, sigset_t *__restrict old) noexcept {
  int r = pthread_sigmask(how, set, old);
  if (r == 0) return 0;
  errno = r;
  return -1;
}

KEST_EXPORT int sigpending(sigset_t *set) noexcept {
  return (int)finish_syscall(raw_syscall(SYS_rt_sigpending, set, kernel_sigset_bytes));
}

}
