// pthread_cancel and the handler of the cancellation signal.
//
// A request is the target's sticky cancel_requested flag plus signal 33. The handler decides from
// the interrupted program counter: inside the cancellable stub's window nothing of the system call
// has happened yet, so the call is abandoned by resuming at the stub's cancel exit. Anywhere else
// the request waits for the next cancellation point (or, with the asynchronous type, ends the
// thread at once).
#include <errno.h>
#include <signal.h>

#include "process/signal_kernel.h"
#include "runtime/cancellable_syscall.h"
#include "runtime/syscall.h"
#include "support/atomic.h"
#include "support/export.h"
#include "thread/thread.h"

extern "C" {
extern const char kest_cancel_stub_start[] __attribute__((visibility("hidden")));
extern const char kest_cancel_stub_end[] __attribute__((visibility("hidden")));
extern const char kest_cancel_stub_exit[] __attribute__((visibility("hidden")));
}

namespace kest {

namespace {

constexpr int cancel_signal = 33;
constinit volatile i32 cancel_handler_installed = 0;

void cancel_signal_handler(int, siginfo_t *, void *context) {
  auto *uc = static_cast<ucontext_t *>(context);
  uptr pc = uc->uc_mcontext.pc;
  memory_barrier();
  thread_descriptor *self = current_thread();
  if (!atomic_load(&self->cancel_requested) || self->cancel_state == cancel_disabled) return;
  // The interrupted code resumes with the signal blocked: one delivery per request is enough.
  uc->uc_sigmask.__bits[0] |= signal_bit(cancel_signal);
  if (self->cancel_async) {
    raw_syscall(SYS_rt_sigprocmask, sig_setmask, &uc->uc_sigmask.__bits[0], 0, kernel_sigset_bytes);
    act_on_cancellation();
  }
  if (pc >= (uptr)kest_cancel_stub_start && pc < (uptr)kest_cancel_stub_end) {
    uc->uc_mcontext.pc = (uptr)kest_cancel_stub_exit;
    return;
  }
  // Not in a cancellation point: keep the signal pending (blocked once the handler returns).
  raw_syscall(SYS_tkill, self->kernel_tid, cancel_signal);
}

void install_cancel_handler() {
  struct sigaction sa = {};
  sa.sa_sigaction = cancel_signal_handler;
  sa.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  sa.sa_mask.__bits[0] = all_signals;
  install_signal_action(cancel_signal, &sa, nullptr);
  atomic_store<i32>(&cancel_handler_installed, 1);
}

}  // namespace

void end_cancelled_thread() { pthread_exit(PTHREAD_CANCELED); }

}  // namespace kest

using namespace kest;

extern "C" KEST_EXPORT int pthread_cancel(pthread_t thread) {
  if (!atomic_load(&cancel_handler_installed)) install_cancel_handler();
  thread_descriptor *t = reinterpret_cast<thread_descriptor *>(thread);
  memory_barrier();
  atomic_store<i32>(&t->cancel_requested, 1);
  memory_barrier();
  thread_descriptor *self = current_thread();
  if (t == self) {
    if (self->cancel_state == cancel_enabled && self->cancel_async) pthread_exit(PTHREAD_CANCELED);
    return 0;
  }
  return pthread_kill(thread, cancel_signal);
}
