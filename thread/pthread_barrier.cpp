// Barriers. A process-private round is described by a record on the stack of its first thread,
// which does not return before every other thread of the round has stopped using it. A
// process-shared barrier works with counters inside the object only.
#include <errno.h>

#include "runtime/futex.h"
#include "support/atomic.h"
#include "support/export.h"
#include "thread/thread.h"

namespace kest {

struct barrier_instance {
  volatile i32 count;     // threads that joined after the first
  volatile i32 last;      // 1 once the round is complete
  volatile i32 sleepers;  // threads asleep on `last`
  volatile i32 finished;  // completion handshake with the first thread
};

namespace {

constexpr i32 shared_bit = int_min;
constexpr int serial_thread = PTHREAD_BARRIER_SERIAL_THREAD;

void release_private_lock(barrier_record *b) {
  atomic_store<i32>(&b->barrier_lock, 0);
  if (atomic_load(&b->lock_sleepers)) futex_wake(&b->barrier_lock, 1, futex_private);
}

int private_wait(barrier_record *b, i32 limit) {
  while (atomic_exchange<i32>(&b->barrier_lock, 1))
    futex_wait_spin(&b->barrier_lock, &b->lock_sleepers, 1, futex_private);

  barrier_instance *instance = b->current_instance;
  if (!instance) {
    // The first thread of a round owns its record.
    barrier_instance local = {0, 0, 0, 0};
    b->current_instance = &local;
    release_private_lock(b);
    for (int spin = 0; spin < 200 && !atomic_load_relaxed(&local.finished); ++spin) arch::spin_pause();
    atomic_fetch_add<i32>(&local.finished, 1);
    while (atomic_load(&local.finished) == 1) futex_wait_once(&local.finished, 1, futex_private);
    return serial_thread;
  }
  if (atomic_fetch_add<i32>(&instance->count, 1) + 1 == limit) {
    b->current_instance = nullptr;
    release_private_lock(b);
    atomic_store<i32>(&instance->last, 1);
    if (atomic_load(&instance->sleepers)) futex_wake(&instance->last, int_max, futex_private);
  } else {
    release_private_lock(b);
    while (!atomic_load(&instance->last)) futex_wait_spin(&instance->last, &instance->sleepers, 0, futex_private);
  }
  // The last one out tells the first thread that the record is no longer used.
  if (atomic_fetch_sub<i32>(&instance->count, 1) == 1)
    if (atomic_fetch_add<i32>(&instance->finished, 1)) futex_wake(&instance->finished, 1, futex_private);
  return 0;
}

int shared_wait(barrier_record *b, i32 limit) {
  // The lock holds L + 1 from the moment the round is complete until all L + 1 threads have left,
  // so that the next round cannot begin early.
  for (;;) {
    i32 seen = atomic_cas<i32>(&b->barrier_lock, 0, limit + 1);
    if (!seen) break;
    futex_wait_spin(&b->barrier_lock, &b->lock_sleepers, seen, 0);
  }
  int result;
  if (atomic_fetch_add<i32>(&b->arrivals, 1) == limit) {
    atomic_store<i32>(&b->arrivals, 0);
    if (atomic_load(&b->arrival_sleepers)) futex_wake(&b->arrivals, int_max, 0);
    result = serial_thread;
  } else {
    atomic_store<i32>(&b->barrier_lock, 0);
    if (atomic_load(&b->lock_sleepers)) futex_wake(&b->barrier_lock, 1, 0);
    for (i32 v; (v = atomic_load(&b->arrivals)) > 0;) futex_wait_spin(&b->arrivals, &b->arrival_sleepers, v, 0);
    result = 0;
  }
  unmap_guard_raise();
  if (atomic_fetch_sub<i32>(&b->arrivals, 1) == -limit) {
    atomic_store<i32>(&b->arrivals, 0);
    if (atomic_load(&b->arrival_sleepers)) futex_wake(&b->arrivals, int_max, 0);
  } else {
    for (i32 v; (v = atomic_load(&b->arrivals)) != 0;) futex_wait_spin(&b->arrivals, &b->arrival_sleepers, v, 0);
  }
  for (;;) {
    i32 word = atomic_load(&b->barrier_lock);
    i32 next = word == shared_bit + 1 ? 0 : word - 1;
    if (atomic_cas<i32>(&b->barrier_lock, word, next) != word) continue;
    if (word == shared_bit + 1 || (word == 1 && atomic_load(&b->lock_sleepers))) futex_wake(&b->barrier_lock, 1, 0);
    break;
  }
  unmap_guard_lower();
  return result;
}

}  // namespace

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int pthread_barrier_init(pthread_barrier_t *__restrict barrier, const pthread_barrierattr_t *__restrict attr,
                                     unsigned count) {
  if ((int)count <= 0) return EINVAL;
  __builtin_memset(barrier, 0, sizeof *barrier);
  as_record(barrier)->limit = (i32)((count - 1) | (attr ? attr->__attr : 0));
  return 0;
}

KEST_EXPORT int pthread_barrier_destroy(pthread_barrier_t *barrier) {
  barrier_record *b = as_record(barrier);
  if (b->limit >= 0) return 0;
  if (atomic_load(&b->barrier_lock)) {
    __atomic_fetch_or(&b->barrier_lock, shared_bit, __ATOMIC_SEQ_CST);
    for (i32 v; (v = atomic_load(&b->barrier_lock)) & int_max;) futex_wait_once(&b->barrier_lock, v, 0);
  }
  unmap_guard_wait();
  return 0;
}

KEST_EXPORT int pthread_barrier_wait(pthread_barrier_t *barrier) {
  barrier_record *b = as_record(barrier);
  i32 limit = b->limit;
  if (!(limit & int_max)) return serial_thread;
  if (limit < 0) return shared_wait(b, limit & int_max);
  return private_wait(b, limit);
}

KEST_EXPORT int pthread_barrierattr_init(pthread_barrierattr_t *a) {
  a->__attr = 0;
  return 0;
}

KEST_EXPORT int pthread_barrierattr_destroy(pthread_barrierattr_t *) { return 0; }

KEST_EXPORT int pthread_barrierattr_getpshared(const pthread_barrierattr_t *__restrict a, int *__restrict pshared) {
  *pshared = a->__attr != 0;
  return 0;
}

KEST_EXPORT int pthread_barrierattr_setpshared(pthread_barrierattr_t *a, int pshared) {
  if ((unsigned)pshared > 1) return EINVAL;
  a->__attr = (unsigned)pshared << 31;
  return 0;
}

}
