// Stream locks: the owner's thread id in lock_owner, recursion for flockfile, and the per-thread
// list of streams locked with flockfile.
#include <limits.h>

#include "runtime/futex.h"
#include "stdio/stream.h"
#include "support/export.h"

namespace kest {

int stream_lock(FILE *f) {
  const i32 tid = current_thread()->kernel_tid;
  if ((atomic_load_relaxed(&f->lock_owner) & ~lock_waiters_bit) == tid) return 0;
  i32 owner = atomic_cas<i32>(&f->lock_owner, 0, tid);
  if (owner == 0) return 1;
  // Once somebody has waited, the new owner keeps the waiters bit so that its release wakes the
  // next waiter.
  for (;;) {
    owner = atomic_cas<i32>(&f->lock_owner, 0, tid | lock_waiters_bit);
    if (owner == 0) return 1;
    if ((owner & lock_waiters_bit) || atomic_cas<i32>(&f->lock_owner, owner, owner | lock_waiters_bit) == owner)
      futex_wait_once(&f->lock_owner, owner | lock_waiters_bit, 1);
  }
}

void stream_unlock(FILE *f) {
  if (atomic_exchange<i32>(&f->lock_owner, 0) & lock_waiters_bit) futex_wake(&f->lock_owner, 1, 1);
}

void stream_lock_for_byte_op(FILE *f) {
  if (atomic_cas<i32>(&f->lock_owner, 0, byte_op_owner) != 0) stream_lock(f);
}

void stream_unlock_after_byte_op(FILE *f) { stream_unlock(f); }

void register_locked_stream(FILE *f, thread_descriptor *self) {
  f->lock_depth = 1;
  f->locked_prev = nullptr;
  f->locked_next = static_cast<FILE *>(self->locked_streams);
  if (f->locked_next) f->locked_next->locked_prev = f;
  self->locked_streams = f;
}

void unlist_locked_stream(FILE *f) {
  if (!f->lock_depth) return;
  if (f->locked_prev) f->locked_prev->locked_next = f->locked_next;
  else current_thread()->locked_streams = f->locked_next;
  if (f->locked_next) f->locked_next->locked_prev = f->locked_prev;
}

// Owner tid 0 belongs to no thread: the streams stay locked for good.
void orphan_stream_locks(thread_descriptor *self) {
  for (auto *f = static_cast<FILE *>(self->locked_streams); f; f = f->locked_next)
    atomic_store<i32>(&f->lock_owner, lock_waiters_bit);
  self->locked_streams = nullptr;
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int ftrylockfile(FILE *f) {
  thread_descriptor *self = current_thread();
  const i32 tid = self->kernel_tid;
  i32 owner = atomic_load_relaxed(&f->lock_owner);
  if (owner >= 0 && (owner & ~lock_waiters_bit) == tid) {
    if (f->lock_depth == LONG_MAX) return -1;
    ++f->lock_depth;
    return 0;
  }
  // A stream locked explicitly is locked for real from now on.
  if (owner < 0) atomic_store<i32>(&f->lock_owner, owner = 0);
  if (owner != 0 || atomic_cas<i32>(&f->lock_owner, 0, tid) != 0) return -1;
  register_locked_stream(f, self);
  return 0;
}

KEST_EXPORT void flockfile(FILE *f) {
  if (ftrylockfile(f) == 0) return;
  stream_lock(f);
  register_locked_stream(f, current_thread());
}

KEST_EXPORT void funlockfile(FILE *f) {
  if (f->lock_depth == 1) {
    unlist_locked_stream(f);
    f->lock_depth = 0;
    stream_unlock(f);
  } else {
    --f->lock_depth;
  }
}

}
