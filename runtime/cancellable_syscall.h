// The one entry through which every system call that is a cancellation point enters the kernel.
// It returns the raw result (negative error numbers), like raw_syscall. With cancellation enabled
// and a request pending the call ends the thread instead of entering the kernel (or abandons the
// call when the request arrives while it blocks); with the masked state it answers -ECANCELED once.
#pragma once

#include <errno.h>

#include "runtime/syscall.h"
#include "runtime/thread_descriptor.h"

// The system-call stub (arch/aarch64/lib/cancellable_stub.S): the window in which a cancellation
// signal abandons the call.
extern "C" [[gnu::visibility("hidden")]] long kest_cancel_stub(long a, long b, long c, long d, long e, long f,
                                                               volatile kest::i32 *requested, long number);

namespace kest {

// The arguments come first and the number last, so that they reach the kernel in the registers they
// arrive in.
long cancellable_syscall(long a, long b, long c, long d, long e, long f, long number);

// Ends the thread with PTHREAD_CANCELED, or, in the masked state, disables cancellation and
// returns -ECANCELED.
long act_on_cancellation();

// pthread_exit(PTHREAD_CANCELED), defined next to pthread_cancel: a request can only come from
// there, so a statically linked program without it never ends a thread by cancellation and does
// not carry thread exit along with every cancellation point.
[[noreturn]] void end_cancelled_thread() __attribute__((weak));

// The cases kept out of line: cancellation disabled or masked, and a call interrupted by a signal.
[[gnu::noinline]] long cancellable_syscall_not_enabled(long a, long b, long c, long d, long e, long f, long number,
                                                       thread_descriptor *self);
[[gnu::noinline]] long cancellable_syscall_interrupted(long number, thread_descriptor *self);

// With cancellation enabled (the common case) a cancellation point is the stub and two tests,
// inline in the caller.
[[gnu::always_inline]] inline long cancellable_call(long a, long b, long c, long d, long e, long f, long number) {
  thread_descriptor *self = current_thread();
  if (self->cancel_state) [[unlikely]]
    return cancellable_syscall_not_enabled(a, b, c, d, e, f, number, self);
  long r = kest_cancel_stub(a, b, c, d, e, f, &self->cancel_requested, number);
  if (r == -EINTR) [[unlikely]]
    return cancellable_syscall_interrupted(number, self);
  return r;
}

template <typename... A> inline long cancellable(long number, A... args) {
  static_assert(sizeof...(A) <= 6, "at most six system-call arguments");
  long v[6] = {(long)args...};
  return cancellable_call(v[0], v[1], v[2], v[3], v[4], v[5], number);
}

}  // namespace kest
