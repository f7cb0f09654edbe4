// The signal-mask helpers of thread creation, exit and the thread-list lock.
#include "process/signal_kernel.h"
#include "runtime/syscall.h"
#include "thread/thread.h"

namespace kest {

void block_application_signals(u64 *saved) {
  u64 set = application_signals;
  raw_syscall(SYS_rt_sigprocmask, sig_block, &set, saved, kernel_sigset_bytes);
}

void block_all_signals(u64 *saved) {
  u64 set = all_signals;
  raw_syscall(SYS_rt_sigprocmask, sig_block, &set, saved, kernel_sigset_bytes);
}

void restore_signal_mask(const u64 *saved) {
  raw_syscall(SYS_rt_sigprocmask, sig_setmask, saved, nullptr, kernel_sigset_bytes);
}

}  // namespace kest
