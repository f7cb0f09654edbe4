// Futex wait and wake helpers.
#include "runtime/futex.h"

#include <errno.h>

#include "runtime/cancellable_syscall.h"
#include "runtime/syscall.h"
#include "runtime/thread_descriptor.h"
#include "support/atomic.h"

namespace kest {

namespace {

// The kernel's timespec: the same layout as the public struct timespec.
struct kernel_timespec {
  i64 tv_sec;
  long tv_nsec;
};

long futex_call(volatile void *addr, int op, int private_flag, long value, const kernel_timespec *timeout) {
  // Any nonzero private_flag selects the private form: a wait becomes 0 | 128 = 128, a wake 1 |
  // 128 = 129.
  long r = raw_syscall(SYS_futex, addr, op | (private_flag ? futex_private : 0), value, timeout);
  if (r == -ENOSYS && private_flag) r = raw_syscall(SYS_futex, addr, op, value, timeout);
  return r;
}

// The wait of a cancellation point: it enters the kernel through the cancellable entry.
long cancellable_futex_wait(volatile i32 *addr, i32 value, int private_flag, const kernel_timespec *timeout) {
  long r = cancellable(SYS_futex, addr, futex_op_wait | (private_flag ? futex_private : 0), value, timeout);
  if (r == -ENOSYS && private_flag) r = cancellable(SYS_futex, addr, futex_op_wait, value, timeout);
  return r;
}

}  // namespace

void futex_wake(volatile void *addr, int count, int private_flag) {
  futex_call(addr, futex_op_wake, private_flag, count, nullptr);
}

void futex_wait_once(volatile i32 *addr, i32 value, int private_flag) {
  futex_call(addr, futex_op_wait, private_flag, value, nullptr);
}

void futex_wait_spin(volatile i32 *addr, volatile i32 *waiters, i32 value, int private_flag) {
  for (int spin = 0; spin < 100; ++spin) {
    // Once others are asleep on the word, spinning is pointless, so this thread joins them at
    // once.
    if (waiters && atomic_load_relaxed(waiters)) break;
    if (atomic_load_relaxed(addr) != value) return;
    memory_barrier();
  }
  // Counted before the word is read again, so a waker that changes the word and then reads the
  // count does not miss this thread.
  if (waiters) atomic_fetch_add<i32>(waiters, 1);
  while (atomic_load(addr) == value) futex_wait_once(addr, value, private_flag);
  if (waiters) atomic_fetch_sub<i32>(waiters, 1);
}

int futex_timed_wait_cancellable(volatile i32 *addr, i32 value, int clock, const struct timespec *deadline,
                                 int private_flag) {
  kernel_timespec relative;
  const kernel_timespec *timeout = nullptr;
  if (deadline) {
    auto *at = reinterpret_cast<const kernel_timespec *>(deadline);
    // The unsigned cast turns a negative value into a huge one, so a single test rejects both -1
    // and 1000000000.
    if ((unsigned long)at->tv_nsec > 999999999UL) return EINVAL;
    kernel_timespec now;
    if (raw_syscall(SYS_clock_gettime, clock, &now) != 0) return EINVAL;
    relative.tv_sec = at->tv_sec - now.tv_sec;
    relative.tv_nsec = at->tv_nsec - now.tv_nsec;
    // Borrow a second: deadline 5 s 100 ns minus now 3 s 200 ns gives 2 s -100 ns, which becomes 1
    // s 999999900 ns.
    if (relative.tv_nsec < 0) {
      relative.tv_sec--;
      relative.tv_nsec += 1000000000;
    }
    // A deadline already past ends here, since the kernel refuses a negative timeout as invalid.
    if (relative.tv_sec < 0) return ETIMEDOUT;
    timeout = &relative;
  }
  long r = cancellable_futex_wait(addr, value, private_flag, timeout);
  switch (r) {
    case -ETIMEDOUT: return ETIMEDOUT;
    case -EINTR: return atomic_load_relaxed(&eintr_reporting) ? EINTR : 0;
    case -ECANCELED: return ECANCELED;
    // Covers a wake-up and also -EAGAIN, when the word already differed from `value`; 0 therefore
    // proves nothing about the word.
    default: return 0;
  }
}

int futex_timed_wait(volatile i32 *addr, i32 value, int clock, const struct timespec *deadline, int private_flag) {
  // The same wait, with cancellation disabled around it (the state byte: 1 is disabled).
  thread_descriptor *self = current_thread();
  // The previous state is put back rather than a fixed 0, so a caller that had cancellation
  // disabled or masked keeps it that way.
  u8 state = self->cancel_state;
  self->cancel_state = 1;
  int r = futex_timed_wait_cancellable(addr, value, clock, deadline, private_flag);
  self->cancel_state = state;
  return r;
}

}  // namespace kest
