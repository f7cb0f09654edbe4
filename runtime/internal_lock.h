// internal_lock: the 32-bit futex word guarding each piece of shared library state.
//
// 0 when free. While held the sign bit is set and the low 31 bits count the threads that hold it or
// are committed to waiting for it (the holder included): held with no waiter reads INT_MIN+1.
// While the process has a single thread (locks_required == 0) acquisition returns at once without
// touching the word, and the matching release sees a non-negative word and does nothing.
#pragma once

#include "runtime/thread_descriptor.h"
#include "support/types.h"

namespace kest {

using internal_lock = volatile i32;

// `mode` is the value of locks_required seen by the caller (nonzero).
void internal_lock_acquire_slow(internal_lock *lock, i8 mode);
void internal_lock_release_slow(internal_lock *lock);

inline void internal_lock_acquire(internal_lock *lock) {
  i8 mode = __atomic_load_n(&libc_globals.locks_required, __ATOMIC_RELAXED);
  if (mode == 0) return;
  internal_lock_acquire_slow(lock, mode);
}

inline void internal_lock_release(internal_lock *lock) {
  if (*lock >= 0) return;
  internal_lock_release_slow(lock);
}

// Scoped holder: `lock_guard g(exit_handler_lock);`
class lock_guard {
 public:
  explicit lock_guard(internal_lock &l) : lock_(&l) { internal_lock_acquire(lock_); }
  ~lock_guard() { internal_lock_release(lock_); }
  lock_guard(const lock_guard &) = delete;
  lock_guard &operator=(const lock_guard &) = delete;

 private:
  internal_lock *lock_;
};

}  // namespace kest
