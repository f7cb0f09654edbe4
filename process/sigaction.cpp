// sigaction and the classic interfaces built on it: signal, sigignore, siginterrupt, sigset,
// sighold, sigrelse, sigpause.
#include <errno.h>
#include <signal.h>

#include "process/signal_kernel.h"
#include "runtime/abort.h"
#include "runtime/syscall.h"
#include "runtime/thread_descriptor.h"
#include "support/atomic.h"
#include "support/export.h"

namespace kest {

namespace {

// Bits are added and never cleared, so a set bit means only that a handler may be installed.
// posix_spawn's child therefore asks the kernel for the present action of an ordinary signal
// before resetting it.
constinit volatile u64 handled_signal_set = 0;
constinit volatile i32 reserved_signals_unblocked = 0;

bool valid_signal(int sig) { return sig >= 1 && sig <= 64; }

}  // namespace

u64 read_handled_signal_set() { return atomic_load(&handled_signal_set); }

// Returns the kernel's raw result and leaves errno alone. It does not check sig: sigaction refuses
// reserved signals first, while posix_spawn's child comes here directly to ignore them. A null act
// only queries.
long install_signal_action(int sig, const struct sigaction *act, struct sigaction *old) {
  kernel_sigaction k, k_old;
  if (act) {
    void *handler = (void *)act->sa_handler;
    if (handler != (void *)SIG_DFL && handler != (void *)SIG_IGN) {
      // Recorded before the system call, so no handler is ever live with its bit missing. If the
      // call fails the bit stays, which the readers must tolerate.
      __atomic_fetch_or(&handled_signal_set, signal_bit(sig), __ATOMIC_SEQ_CST);
      // Before the first thread exists, unblock the cancellation and broadcast signals once, so
      // no handler ever receives a context whose mask has them blocked.
      if (!libc_globals.ever_threaded && !atomic_load(&reserved_signals_unblocked)) {
        u64 reserved = signal_bit(33) | signal_bit(34);
        raw_syscall(SYS_rt_sigprocmask, sig_unblock, &reserved, 0, kernel_sigset_bytes);
        atomic_store<i32>(&reserved_signals_unblocked, 1);
      }
      // A handler without SA_RESTART can make system calls end with EINTR. The flag is raised
      // before the kernel learns of the handler, and nothing here lowers it again.
      if (!(act->sa_flags & SA_RESTART)) {
        memory_barrier();
        atomic_store<i32>(&eintr_reporting, 1);
        memory_barrier();
      }
    }
    k.handler = handler;
    // The step through unsigned stops sign extension: SA_RESETHAND is 0x80000000, a negative int,
    // and would otherwise become 0xffffffff80000000.
    k.flags = (unsigned long)(unsigned)act->sa_flags | sa_restorer_flag;
    k.restorer = (void *)signal_return_trampoline;
    k.mask = act->sa_mask.__bits[0];
  }
  long r = raw_syscall(SYS_rt_sigaction, sig, act ? &k : nullptr, old ? &k_old : nullptr, kernel_sigset_bytes);
  // The kernel fills k_old only on success, so on failure the caller's record stays as it was.
  if (r == 0 && old) {
    old->sa_handler = (void (*)(int))k_old.handler;
    old->sa_flags = (int)k_old.flags;
    old->sa_mask.__bits[0] = k_old.mask;
  }
  return r;
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int sigaction(int sig, const struct sigaction *__restrict act, struct sigaction *__restrict old) noexcept {
  if (!valid_signal(sig) || is_reserved_signal(sig)) {
    errno = EINVAL;
    return -1;
  }
  long r;
  if (sig == SIGABRT) {
    // Never interleaved with abort's final stage, which resets this disposition itself.
    u64 saved;
    // Signals are blocked before the lock is taken; otherwise a handler on this thread that needed
    // the same lock would wait for itself.
    block_all_signals(&saved);
    internal_lock_acquire(&abort_lock);
    r = install_signal_action(sig, act, old);
    internal_lock_release(&abort_lock);
    restore_signal_mask(&saved);
  } else {
    r = install_signal_action(sig, act, old);
  }
  return (int)finish_syscall(r);
}

KEST_EXPORT __kest_sighandler_t signal(int sig, __kest_sighandler_t handler) noexcept {
  struct sigaction sa = {}, old;
  sa.sa_handler = handler;
  sa.sa_flags = SA_RESTART;
  if (sigaction(sig, &sa, &old) < 0) return SIG_ERR;
  return old.sa_handler;
}
KEST_ALIAS(signal, bsd_signal);
KEST_ALIAS(signal, __sysv_signal);

KEST_EXPORT int sigignore(int sig) noexcept {
  struct sigaction sa = {};
  sa.sa_handler = SIG_IGN;
  return sigaction(sig, &sa, nullptr);
}

// Reads the current action and writes it back with one flag changed, so the handler and its mask
// survive.
KEST_EXPORT int siginterrupt(int sig, int flag) noexcept {
  struct sigaction sa;
  if (sigaction(sig, nullptr, &sa) < 0) return -1;
  if (flag)
    sa.sa_flags &= ~SA_RESTART;
  else
    sa.sa_flags |= SA_RESTART;
  return sigaction(sig, &sa, nullptr);
}

static int change_one(int how, int sig) {
  sigset_t set;
  sigemptyset(&set);
  if (sigaddset(&set, sig) < 0) return -1;
  return sigprocmask(how, &set, nullptr);
}

KEST_EXPORT int sighold(int sig) noexcept { return change_one(SIG_BLOCK, sig); }
KEST_EXPORT int sigrelse(int sig) noexcept { return change_one(SIG_UNBLOCK, sig); }

// SIG_HOLD blocks the signal and leaves its action alone; any other value is installed and the
// signal unblocked. The result reflects the state before the call: after sighold(SIGUSR1),
// sigset(SIGUSR1, f) installs f but returns SIG_HOLD.
KEST_EXPORT __kest_sighandler_t sigset(int sig, __kest_sighandler_t handler) noexcept {
  sigset_t set, old_mask;
  struct sigaction sa = {}, old;
  sigemptyset(&set);
  if (sigaddset(&set, sig) < 0) return SIG_ERR;
  if (handler == SIG_HOLD) {
    if (sigaction(sig, nullptr, &old) < 0) return SIG_ERR;
    if (sigprocmask(SIG_BLOCK, &set, &old_mask) < 0) return SIG_ERR;
  } else {
    sa.sa_handler = handler;
    if (sigaction(sig, &sa, &old) < 0) return SIG_ERR;
    // Unblocking comes after the installation, so a signal already pending meets the new action
    // and not the old one.
    if (sigprocmask(SIG_UNBLOCK, &set, &old_mask) < 0) return SIG_ERR;
  }
  return sigismember(&old_mask, sig) ? SIG_HOLD : old.sa_handler;
}

KEST_EXPORT int sigpause(int sig) {
  sigset_t mask;
  // With a null set the call changes nothing and only reads the current mask.
  sigprocmask(SIG_BLOCK, nullptr, &mask);
  sigdelset(&mask, sig);
  return sigsuspend(&mask);
}

}
