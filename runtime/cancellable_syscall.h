// The one entry through which every system call that is a cancellation point enters the kernel.
// It returns the raw result (negative error numbers), like raw_syscall. Until thread cancellation
// exists it is a plain system call; callers must not assume that, because once cancellation is in
// place the call may end the thread or answer -ECANCELED instead of entering the kernel.
#pragma once

#include "runtime/syscall.h"

namespace kest {

long cancellable_syscall(long number, long a, long b, long c, long d, long e, long f);

template <typename... A> inline long cancellable(long number, A... args) {
  static_assert(sizeof...(A) <= 6, "at most six system-call arguments");
  long v[6] = {(long)args...};
  return cancellable_syscall(number, v[0], v[1], v[2], v[3], v[4], v[5]);
}

}  // namespace kest
