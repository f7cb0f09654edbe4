// unmap_guard: a counter raised while some thread touches memory that another thread may be about
// to unmap (an exiting thread's robust-list entries, process-shared objects after a wake-up).
// munmap and fixed mappings wait for it to fall to 0.
#include "runtime/futex.h"
#include "support/atomic.h"
#include "thread/thread.h"

namespace kest {

namespace {
constinit volatile i32 unmap_guard_count = 0;
constinit volatile i32 unmap_guard_waiters = 0;
}  // namespace

void unmap_guard_raise() { atomic_fetch_add<i32>(&unmap_guard_count, 1); }

void unmap_guard_lower() {
  if (atomic_fetch_sub<i32>(&unmap_guard_count, 1) == 1 && atomic_load(&unmap_guard_waiters))
    futex_wake(&unmap_guard_count, int_max, futex_private);
}

void unmap_guard_wait() {
  for (i32 v; (v = atomic_load(&unmap_guard_count)) != 0;)
    futex_wait_spin(&unmap_guard_count, &unmap_guard_waiters, v, futex_private);
}

// In the child of fork: the raisers were other threads, gone now.
void unmap_guard_reset() {
  unmap_guard_count = 0;
  unmap_guard_waiters = 0;
}

}  // namespace kest
