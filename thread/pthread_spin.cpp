// Spin locks: 0 free, 16 (EBUSY) held.
#include <errno.h>

#include "support/atomic.h"
#include "support/export.h"
#include "thread/thread.h"

using namespace kest;

extern "C" {

KEST_EXPORT int pthread_spin_init(pthread_spinlock_t *lock, int) {
  *lock = 0;
  return 0;
}

KEST_EXPORT int pthread_spin_destroy(pthread_spinlock_t *) { return 0; }

// Waiters spin on a plain load and try the swap only after seeing 0. The swap returns the old
// word, so 0 means the lock was taken.
KEST_EXPORT int pthread_spin_lock(pthread_spinlock_t *lock) {
  volatile i32 *word = lock;
  do
    while (atomic_load_relaxed(word)) arch::spin_pause();
  while (atomic_cas<i32>(word, 0, EBUSY));
  return 0;
}

KEST_EXPORT int pthread_spin_trylock(pthread_spinlock_t *lock) { return atomic_cas<i32>(lock, 0, EBUSY); }

KEST_EXPORT int pthread_spin_unlock(pthread_spinlock_t *lock) {
  // The barrier makes the critical section's writes visible before the lock reads as free.
  memory_barrier();
  atomic_store<i32>(lock, 0);
  return 0;
}

}
