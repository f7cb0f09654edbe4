// cancellable_syscall: the entry of every system call that is a cancellation point.
#include "runtime/cancellable_syscall.h"

#include <errno.h>
#include <pthread.h>

#include "runtime/force_crash.h"
#include "runtime/thread_descriptor.h"
#include "support/atomic.h"

extern "C" long kest_cancel_stub(volatile kest::i32 *requested, long number, long a, long b, long c, long d, long e,
                                 long f);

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

long cancellable_syscall(long number, long a, long b, long c, long d, long e, long f) {
  thread_descriptor *self = current_thread();
  u8 state = self->cancel_state;
  // close never reports a cancellation while masked: the descriptor would be gone either way.
  if (state && (state == state_disabled || number == SYS_close)) return arch::syscall6(number, a, b, c, d, e, f);
  long r = kest_cancel_stub(&self->cancel_requested, number, a, b, c, d, e, f);
  // Interrupted without a restart: the window was left already, so the request is acted on here.
  if (r == -EINTR && number != SYS_close && atomic_load(&self->cancel_requested) &&
      self->cancel_state != state_disabled)
    r = act_on_cancellation();
  return r;
}

}  // namespace kest
