// Read-write locks: one word counting readers (bits 0-30; 0x7fffffff while write-locked) with a
// sleepers bit, and a count of sleeping threads. Readers are never held back by waiting writers.
#include <errno.h>

#include "runtime/futex.h"
#include "support/atomic.h"
#include "support/export.h"
#include "thread/thread.h"

namespace kest {

namespace {

// Implements read-write locks whose state changes by compare-and-swap on a single word. Timed and
// untimed lockers share one slow path, which tries, spins briefly, then registers as a sleeper and
// waits on the word; being woken grants nothing, so it tries again. Unlock works out the next word
// and wakes sleepers when the lock falls free. The separate sleeper count is needed because the
// sleepers bit is lost whenever the word returns to 0.
constexpr i32 count_mask = 0x7fffffff;
constexpr i32 write_locked = 0x7fffffff;
// One below the writer's value, so that one more reader cannot make the word look write-locked.
constexpr i32 reader_limit = 0x7ffffffe;

// A private futex matches sleepers of the same process alone, so a shared lock must go without the
// flag.
int private_flag_of(rwlock_record *l) { return l->shared_flag ? 0 : futex_private; }

int try_read(rwlock_record *l) {
  for (;;) {
    i32 word = atomic_load(&l->lock_word);
    i32 count = word & count_mask;
    if (count == write_locked) return EBUSY;
    if (count == reader_limit) return EAGAIN;
    // Adding 1 cannot carry into the sleepers bit, as the count is below its limit. If the word
    // changed meanwhile, start over.
    if (atomic_cas<i32>(&l->lock_word, word, word + 1) == word) return 0;
  }
}

// Needs the whole word to be 0, sleepers bit included; the last unlock therefore stores 0 and not
// the bit alone.
int try_write(rwlock_record *l) { return atomic_cas<i32>(&l->lock_word, 0, write_locked) ? EBUSY : 0; }

// The common slow path: `must_wait` tells from the word whether this kind of locker has to sleep.
template <typename Try, typename MustWait>
int timed_lock(rwlock_record *l, int clock, const struct timespec *deadline, Try attempt, MustWait must_wait) {
  // Tried before the deadline is looked at, so a free lock is taken even when the time has passed.
  int r = attempt(l);
  if (r != EBUSY) return r;
  for (int spin = 0; spin < 100 && atomic_load_relaxed(&l->lock_word) && !atomic_load_relaxed(&l->sleeper_count);
       ++spin)
    arch::spin_pause();
  for (;;) {
    r = attempt(l);
    if (r != EBUSY) return r;
    i32 word = atomic_load(&l->lock_word);
    // Released since the attempt: try again rather than sleep on a lock now open to this caller.
    if (!must_wait(word)) continue;
    // Counted before the wait, so an unlock from here on sees a sleeper even if the swap below
    // fails to set the bit.
    atomic_fetch_add<i32>(&l->sleeper_count, 1);
    atomic_cas<i32>(&l->lock_word, word, word | int_min);
    // Sleeps only if the word still holds the marked value, such as 0x80000003 for three readers,
    // so a release just before the wait is not slept through.
    r = futex_timed_wait(&l->lock_word, word | int_min, clock, deadline, private_flag_of(l));
    atomic_fetch_sub<i32>(&l->sleeper_count, 1);
    if (r && r != EINTR) return r;
  }
}

}  // namespace

int rwlock_timedrdlock(pthread_rwlock_t *lock, int clock, const struct timespec *deadline) {
  return timed_lock(as_record(lock), clock, deadline, try_read,
                    [](i32 word) { return (word & count_mask) == write_locked; });
}

int rwlock_timedwrlock(pthread_rwlock_t *lock, int clock, const struct timespec *deadline) {
  return timed_lock(as_record(lock), clock, deadline, try_write, [](i32 word) { return (word & count_mask) != 0; });
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int pthread_rwlock_init(pthread_rwlock_t *__restrict lock, const pthread_rwlockattr_t *__restrict attr) {
  __builtin_memset(lock, 0, sizeof *lock);
  // Sharing 1 becomes 128; the code here just tests for non-zero.
  if (attr) as_record(lock)->shared_flag = (i32)attr->__attr[0] * 128;
  return 0;
}

KEST_EXPORT int pthread_rwlock_destroy(pthread_rwlock_t *) { return 0; }

KEST_EXPORT int pthread_rwlock_tryrdlock(pthread_rwlock_t *lock) { return try_read(as_record(lock)); }

KEST_EXPORT int pthread_rwlock_trywrlock(pthread_rwlock_t *lock) { return try_write(as_record(lock)); }

KEST_EXPORT int pthread_rwlock_rdlock(pthread_rwlock_t *lock) {
  return rwlock_timedrdlock(lock, clock_realtime, nullptr);
}

KEST_EXPORT int pthread_rwlock_wrlock(pthread_rwlock_t *lock) {
  if (atomic_cas<i32>(&as_record(lock)->lock_word, 0, write_locked) == 0) return 0;
  return rwlock_timedwrlock(lock, clock_realtime, nullptr);
}

KEST_EXPORT int pthread_rwlock_timedrdlock(pthread_rwlock_t *__restrict lock, const struct timespec *__restrict at) {
  return rwlock_timedrdlock(lock, clock_realtime, at);
}

KEST_EXPORT int pthread_rwlock_timedwrlock(pthread_rwlock_t *__restrict lock, const struct timespec *__restrict at) {
  return rwlock_timedwrlock(lock, clock_realtime, at);
}

KEST_EXPORT int pthread_rwlock_clockrdlock(pthread_rwlock_t *__restrict lock, clockid_t clock,
                                           const struct timespec *__restrict at) {
  // Checked before the lock is tried, so even a free lock gives EINVAL for another clock.
  if (clock != clock_realtime && clock != clock_monotonic) return EINVAL;
  return rwlock_timedrdlock(lock, clock, at);
}

KEST_EXPORT int pthread_rwlock_clockwrlock(pthread_rwlock_t *__restrict lock, clockid_t clock,
                                           const struct timespec *__restrict at) {
  if (clock != clock_realtime && clock != clock_monotonic) return EINVAL;
  return rwlock_timedwrlock(lock, clock, at);
}

KEST_EXPORT int pthread_rwlock_unlock(pthread_rwlock_t *lock) {
  rwlock_record *l = as_record(lock);
  i32 word, sleepers, next;
  // The caller must hold the lock; the word itself tells in which mode, so readers and writers
  // share this path.
  do {
    word = atomic_load(&l->lock_word);
    sleepers = atomic_load(&l->sleeper_count);
    i32 count = word & count_mask;
    // A writer or the last reader leaves 0. Otherwise one reader goes and the bit stays:
    // 0x80000003 becomes 0x80000002, and nobody is woken yet.
    next = (count == write_locked || count == 1) ? 0 : word - 1;
  } while (atomic_cas<i32>(&l->lock_word, word, next) != word);
  // After a writer every sleeper may proceed; after the last reader one writer can.
  if (next == 0 && (sleepers || word < 0))
    futex_wake(&l->lock_word, (word & count_mask) == write_locked ? int_max : 1, private_flag_of(l));
  return 0;
}

KEST_EXPORT int pthread_rwlockattr_init(pthread_rwlockattr_t *a) {
  a->__attr[0] = 0;
  a->__attr[1] = 0;
  return 0;
}

KEST_EXPORT int pthread_rwlockattr_destroy(pthread_rwlockattr_t *) { return 0; }

KEST_EXPORT int pthread_rwlockattr_getpshared(const pthread_rwlockattr_t *__restrict a, int *__restrict pshared) {
  *pshared = (int)a->__attr[0];
  return 0;
}

KEST_EXPORT int pthread_rwlockattr_setpshared(pthread_rwlockattr_t *a, int pshared) {
  if ((unsigned)pshared > 1) return EINVAL;
  a->__attr[0] = (unsigned)pshared;
  return 0;
}

}
