// The thread list lock: 0 when free, else the owner's kernel thread id. Every thread's
// clear-child-tid address is this word, so when a thread that took the lock on its way out has
// really ended, the kernel stores 0 into it and wakes one waiter (with a process-shared wake,
// which is why every wait here is process-shared too).
#include "thread/thread_list.h"

#include "runtime/futex.h"
#include "runtime/thread_descriptor.h"
#include "support/atomic.h"
#include "thread/thread.h"

namespace kest {

constinit volatile i32 thread_list_lock = 0;

namespace {
constinit i32 thread_list_recursion = 0;
constinit volatile i32 thread_list_waiters = 0;
constexpr int shared_futex = 0;
}  // namespace

void lock_thread_list() {
  i32 tid = current_thread()->kernel_tid;
  if (atomic_load_relaxed(&thread_list_lock) == tid) {
    ++thread_list_recursion;
    return;
  }
  for (;;) {
    i32 seen = atomic_cas<i32>(&thread_list_lock, 0, tid);
    if (seen == 0) return;
    futex_wait_spin(&thread_list_lock, &thread_list_waiters, seen, shared_futex);
  }
}

void unlock_thread_list() {
  if (thread_list_recursion) {
    --thread_list_recursion;
    return;
  }
  atomic_store<i32>(&thread_list_lock, 0);
  if (atomic_load(&thread_list_waiters)) futex_wake(&thread_list_lock, 1, shared_futex);
}

void wait_thread_list_free() {
  i32 seen = atomic_load(&thread_list_lock);
  if (seen == 0) return;
  futex_wait_spin(&thread_list_lock, &thread_list_waiters, seen, shared_futex);
  // The kernel wakes only one waiter when a thread ends; pass the wake-up on.
  if (atomic_load(&thread_list_waiters)) futex_wake(&thread_list_lock, 1, shared_futex);
}

}  // namespace kest
