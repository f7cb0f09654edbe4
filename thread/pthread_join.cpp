// pthread_join, pthread_timedjoin_np, pthread_tryjoin_np and pthread_detach.
#include <errno.h>

#include "runtime/futex.h"
#include "runtime/syscall.h"
#include "support/atomic.h"
#include "support/export.h"
#include "thread/thread.h"

using namespace kest;

namespace {

// Waits until the thread has ended and releases what it leaves behind. A detached thread is never
// waited for: it may unmap its memory itself at any moment.
int join_thread(thread_descriptor *t, void **result, const struct timespec *deadline) {
  if (t == current_thread()) return EDEADLK;
  int r = 0;
  for (i32 state; (state = atomic_load(&t->join_state)) != join_exited;) {
    if (state == join_detached) return EINVAL;
    r = futex_timed_wait_cancellable(&t->join_state, state, clock_realtime, deadline, futex_private);
    if (r == ETIMEDOUT || r == EINVAL || r == ECANCELED) return r;
  }
  // The kernel releases the thread-list lock for the thread once it no longer uses its stack.
  wait_thread_list_free();
  if (result) *result = t->exit_value;
  if (t->mapping_start) {
    unmap_guard_wait();
    raw_syscall(SYS_munmap, t->mapping_start, t->mapping_length);
  }
  return 0;
}

}  // namespace

extern "C" {

KEST_EXPORT int pthread_timedjoin_np(pthread_t thread, void **result, const struct timespec *deadline) {
  pthread_testcancel();
  // A masked state counts as disabled while waiting.
  u8 old = exchange_cancel_state(cancel_disabled);
  if (old == cancel_enabled) exchange_cancel_state(cancel_enabled);
  int r = join_thread(reinterpret_cast<thread_descriptor *>(thread), result, deadline);
  exchange_cancel_state(old);
  return r;
}

KEST_EXPORT int pthread_join(pthread_t thread, void **result) { return pthread_timedjoin_np(thread, result, nullptr); }

KEST_EXPORT int pthread_tryjoin_np(pthread_t thread, void **result) {
  if (atomic_load(&reinterpret_cast<thread_descriptor *>(thread)->join_state) == join_joinable) return EBUSY;
  return pthread_join(thread, result);
}

KEST_EXPORT int pthread_detach(pthread_t thread) {
  auto *t = reinterpret_cast<thread_descriptor *>(thread);
  i32 old = atomic_cas<i32>(&t->join_state, join_joinable, join_detached);
  if (old == join_joinable) return 0;
  if (old == join_detached) return EINVAL;
  // Already on its way out: collect it now, so that its memory is released.
  u8 state = exchange_cancel_state(cancel_disabled);
  join_thread(t, nullptr, nullptr);
  exchange_cancel_state(state);
  return 0;
}

}
