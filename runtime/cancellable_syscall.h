// The one entry through which every system call that is a cancellation point enters the kernel.
// It returns the raw result (negative error numbers), like raw_syscall. With cancellation enabled
// and a request pending the call ends the thread instead of entering the kernel (or abandons the
// call when the request arrives while it blocks); with the masked state it answers -ECANCELED once.
#pragma once

#include "runtime/syscall.h"

namespace kest {

// The arguments come first and the number last, so that they reach the kernel in the registers they
// arrive in.
long cancellable_syscall(long a, long b, long c, long d, long e, long f, long number);

// Ends the thread with PTHREAD_CANCELED, or, in the masked state, disables cancellation and
// returns -ECANCELED.
long act_on_cancellation();

template <typename... A> inline long cancellable(long number, A... args) {
  static_assert(sizeof...(A) <= 6, "at most six system-call arguments");
  long v[6] = {(long)args...};
  return cancellable_syscall(v[0], v[1], v[2], v[3], v[4], v[5], number);
}

}  // namespace kest
