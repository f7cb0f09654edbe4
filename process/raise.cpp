// raise, kill, killpg and sigqueue.
#include <errno.h>
#include <signal.h>

#include "process/signal_kernel.h"
#include "runtime/syscall.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Application signals are blocked around the call, so that a handler cannot run between reading
// the thread ID and sending.
KEST_EXPORT int raise(int sig) noexcept {
  u64 saved;
  block_application_signals(&saved);
  long r = raw_syscall(SYS_tkill, current_thread()->kernel_tid, sig);
  restore_signal_mask(&saved);
  return (int)finish_syscall(r);
}

KEST_EXPORT int kill(pid_t pid, int sig) noexcept { return (int)finish_syscall(raw_syscall(SYS_kill, pid, sig)); }

KEST_EXPORT int killpg(pid_t group, int sig) noexcept {
  if (group < 0) {
    errno = EINVAL;
    return -1;
  }
  return kill(-group, sig);
}

KEST_EXPORT int sigqueue(pid_t pid, int sig, union sigval value) noexcept {
  siginfo_t info = {};
  info.si_signo = sig;
  info.si_code = SI_QUEUE;
  info.si_value = value;
  info.si_uid = (uid_t)raw_syscall(SYS_getuid);
  u64 saved;
  block_application_signals(&saved);
  info.si_pid = (pid_t)raw_syscall(SYS_getpid);
  long r = raw_syscall(SYS_rt_sigqueueinfo, pid, sig, &info);
  restore_signal_mask(&saved);
  return (int)finish_syscall(r);
}

}
