// raise: send a signal to the calling thread, with application signals blocked in between so that
// a handler run in the middle cannot see a half-done call.
#include "process/signal_kernel.h"
#include "runtime/syscall.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"

using namespace kest;

extern "C" KEST_EXPORT int raise(int sig) {
  u64 block = application_signals, saved;
  raw_syscall(SYS_rt_sigprocmask, sig_block, &block, &saved, kernel_sigset_bytes);
  long r = raw_syscall(SYS_tkill, current_thread()->kernel_tid, sig);
  raw_syscall(SYS_rt_sigprocmask, sig_setmask, &saved, 0, kernel_sigset_bytes);
  return (int)finish_syscall(r);
}
