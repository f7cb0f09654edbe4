// pthread_once (also call_once): 0 not run, 1 running, 2 done, 3 running with sleepers.
#include "runtime/futex.h"
#include "support/atomic.h"
#include "support/export.h"
#include "thread/thread.h"

using namespace kest;

namespace {

constexpr i32 once_new = 0, once_running = 1, once_done = 2, once_running_sleepers = 3;

// An init routine that ends its thread (cancellation, pthread_exit) leaves the control as if it
// had never run, and wakes those who wait for it: one of them runs it again.
void roll_back(void *arg) {
  auto *control = static_cast<volatile i32 *>(arg);
  if (atomic_exchange<i32>(control, once_new) == once_running_sleepers) futex_wake(control, int_max, futex_private);
}

__attribute__((noinline)) int once_slow(volatile i32 *control, void (*init)(void)) {
  for (;;) {
    switch (atomic_cas<i32>(control, once_new, once_running)) {
      case once_new: {
        cleanup_record record;
        push_cleanup(&record, roll_back, (void *)control);
        init();
        pop_cleanup(&record, false);
        if (atomic_exchange<i32>(control, once_done) == once_running_sleepers)
          futex_wake(control, int_max, futex_private);
        return 0;
      }
      case once_running:
        atomic_cas<i32>(control, once_running, once_running_sleepers);
        futex_wait_once(control, once_running_sleepers, futex_private);
        break;
      case once_running_sleepers:
        futex_wait_once(control, once_running_sleepers, futex_private);
        break;
      default:
        return 0;
    }
  }
}

}  // namespace

extern "C" KEST_EXPORT int pthread_once(pthread_once_t *once, void (*init)(void)) {
  volatile i32 *control = once;
  if (__builtin_expect(atomic_load_acquire(control) != once_done, 0)) return once_slow(control, init);
  return 0;
}
