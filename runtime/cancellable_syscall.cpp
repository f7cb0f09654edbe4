// The out-of-line parts of the entry of every system call that is a cancellation point.
#include "runtime/cancellable_syscall.h"

#include <errno.h>
#include <pthread.h>

#include "runtime/force_crash.h"
#include "runtime/thread_descriptor.h"
#include "support/atomic.h"

namespace kest {

namespace {

// The state byte: 0 enabled, 1 disabled, 2 masked.
constexpr u8 state_disabled = 1;

}  // namespace

long act_on_cancellation() {
  thread_descriptor *self = current_thread();
  if (self->cancel_state == 0 || self->cancel_async) {
    if (end_cancelled_thread) end_cancelled_thread();
    force_crash();  // a request without pthread_cancel in the program: no such state exists
  }
  // Masked: one request is answered with one ECANCELED; from then on the thread behaves as if
  // cancellation were disabled.
  self->cancel_state = state_disabled;
  return -ECANCELED;
}

// Cancellation disabled or masked.
long cancellable_syscall_not_enabled(long a, long b, long c, long d, long e, long f, long number,
                                                       thread_descriptor *self) {
  // close never reports a cancellation while masked: the descriptor would be gone either way.
  if (self->cancel_state == state_disabled || number == SYS_close) return arch::syscall6(number, a, b, c, d, e, f);
  long r = kest_cancel_stub(a, b, c, d, e, f, &self->cancel_requested, number);
  if (r == -EINTR && number != SYS_close && atomic_load(&self->cancel_requested) &&
      self->cancel_state != state_disabled)
    r = act_on_cancellation();
  return r;
}

// Interrupted without a restart: the window was left already, so a request is acted on here.
long cancellable_syscall_interrupted(long number, thread_descriptor *self) {
  if (number != SYS_close && atomic_load(&self->cancel_requested) && self->cancel_state != state_disabled)
    return act_on_cancellation();
  return -EINTR;
}

long cancellable_syscall(long a, long b, long c, long d, long e, long f, long number) {
  return cancellable_call(a, b, c, d, e, f, number);
}

}  // namespace kest
