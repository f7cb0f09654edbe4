// internal_lock_acquire / internal_lock_release (the word protocol is described in internal_lock.h).
#include "runtime/internal_lock.h"

#include "runtime/futex.h"
#include "support/atomic.h"

namespace kest {

namespace {
constexpr i32 held_alone = int_min + 1;
}

void internal_lock_acquire_slow(internal_lock *lock, i8 mode) {
  i32 current = atomic_cas<i32>(lock, 0, held_alone);
  // The last extra thread has gone: from now on locks are taken only if threads come back. The
  // reset comes after the exchange, so a lock that was held across the change is still released.
  if (mode < 0) __atomic_store_n(&libc_globals.locks_required, (i8)0, __ATOMIC_RELAXED);
  if (current == 0) return;

  // Medium congestion: try to take it while it changes hands, counting ourselves in.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (current < 0) current -= held_alone;  // leave the count of the others
    i32 found = atomic_cas<i32>(lock, current, int_min + current + 1);
    if (found == current) return;
    current = found;
  }

  // Heavy congestion: commit to waiting (counted once), sleep while it is held.
  current = atomic_fetch_add<i32>(lock, 1) + 1;
  for (;;) {
    if (current < 0) {
      futex_wait_once(lock, current, futex_private);
      current -= held_alone;
    }
    i32 found = atomic_cas<i32>(lock, current, int_min + current);
    if (found == current) return;
    current = found;
  }
}

void internal_lock_release_slow(internal_lock *lock) {
  // Adding 0x7fffffff clears the sign bit and removes the holder from the count.
  if (atomic_fetch_add<i32>(lock, 0x7fffffff) != held_alone) futex_wake(lock, 1, futex_private);
}

}  // namespace kest
