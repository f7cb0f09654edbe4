// abort, __assert_fail and __stack_chk_fail.
#include "runtime/abort.h"

#include "process/signal_kernel.h"
#include "runtime/force_crash.h"
#include "runtime/syscall.h"
#include "support/export.h"

extern "C" int raise(int);

namespace kest {

constinit internal_lock abort_lock = 0;

namespace {
constexpr int sigabrt = 6;
}

}  // namespace kest

using namespace kest;

extern "C" {

[[noreturn]] KEST_EXPORT void abort(void) {
  raise(sigabrt);
  // A handler returned, or the signal is ignored or blocked: force the default action.
  u64 all = all_signals;
  raw_syscall(SYS_rt_sigprocmask, sig_block, &all, 0, kernel_sigset_bytes);
  internal_lock_acquire(&abort_lock);
  kernel_sigaction dfl = {nullptr, 0, nullptr, 0};
  raw_syscall(SYS_rt_sigaction, sigabrt, &dfl, 0, kernel_sigset_bytes);
  raw_syscall(SYS_tkill, current_thread()->kernel_tid, sigabrt);
  u64 only_abrt = signal_bit(sigabrt);
  raw_syscall(SYS_rt_sigprocmask, sig_unblock, &only_abrt, 0, kernel_sigset_bytes);
  force_crash();
}

// The stack may be corrupt: touch nothing, end the process.
[[noreturn]] KEST_EXPORT void __stack_chk_fail(void) { force_crash(); }

}
