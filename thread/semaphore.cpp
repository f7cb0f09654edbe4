// Unnamed semaphores: a value in bits 0-30 of one word, bit 31 set while sleepers may exist, and a
// count of sleeping threads.
#include <errno.h>

#include "runtime/futex.h"
#include "support/atomic.h"
#include "support/export.h"
#include "thread/thread.h"

namespace kest {

namespace {

constexpr i32 value_mask = int_max;
constexpr i32 sleepers_bit = int_min;
constexpr i32 sem_value_max = int_max;

int fail(int error) {
  current_thread()->errno_value = error;
  return -1;
}

// Takes one unit without sleeping. Subtracting 1 from a nonzero count leaves bit 31 alone, so the
// sleepers mark survives; a failed swap means the word changed, and it is read again.
bool try_take(sem_record *s) {
  for (;;) {
    i32 word = atomic_load_relaxed(&s->value);
    if (!(word & value_mask)) return false;
    if (atomic_cas<i32>(&s->value, word, word - 1) == word) return true;
  }
}

void leave_sleep(void *arg) { atomic_fetch_sub<i32>(&static_cast<sem_record *>(arg)->sleeper_count, 1); }

}  // namespace

int sem_timedwait_on(sem_t *sem, int clock, const struct timespec *deadline) {
  sem_record *s = as_record(sem);
  // A pending cancellation is acted on even when a unit is available.
  pthread_testcancel();
  if (try_take(s)) return 0;
  // A short spin may avoid the sleep; it ends early once a unit appears or others already sleep.
  for (int spin = 0; spin < 100 && !(atomic_load_relaxed(&s->value) & value_mask) &&
                     !atomic_load_relaxed(&s->sleeper_count);
       ++spin)
    arch::spin_pause();
  while (!try_take(s)) {
    // The count rises before the sleep so that sem_post can see this thread.
    atomic_fetch_add<i32>(&s->sleeper_count, 1);
    // Marks an empty semaphore. If a post got in first, the word no longer equals sleepers_bit and
    // the futex wait does not sleep.
    atomic_cas<i32>(&s->value, 0, sleepers_bit);
    // Cancellation while asleep must leave the count right.
    cleanup_record record;
    push_cleanup(&record, leave_sleep, s);
    int r = futex_timed_wait_cancellable(&s->value, sleepers_bit, clock, deadline, s->private_flag);
    // Runs leave_sleep on the normal path too, so the count drops once however the wait ends.
    pop_cleanup(&record, true);
    // A zero result is no promise of a unit: the loop tries to take one again and may go back to
    // sleep.
    if (r) return fail(r);
  }
  return 0;
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int sem_init(sem_t *sem, int pshared, unsigned value) {
  if (value > (unsigned)sem_value_max) return fail(EINVAL);
  sem_record *s = as_record(sem);
  s->value = (i32)value;
  s->sleeper_count = 0;
  s->private_flag = pshared ? 0 : futex_private;
  return 0;
}

KEST_EXPORT int sem_destroy(sem_t *) { return 0; }

// Bit 31 is masked off, so an empty semaphore with sleepers reads as 0, not as a negative number.
KEST_EXPORT int sem_getvalue(sem_t *__restrict sem, int *__restrict value) {
  *value = atomic_load(&as_record(sem)->value) & value_mask;
  return 0;
}

KEST_EXPORT int sem_trywait(sem_t *sem) { return try_take(as_record(sem)) ? 0 : fail(EAGAIN); }

KEST_EXPORT int sem_post(sem_t *sem) {
  sem_record *s = as_record(sem);
  i32 word, sleepers;
  for (;;) {
    word = atomic_load(&s->value);
    sleepers = atomic_load(&s->sleeper_count);
    if ((word & value_mask) == sem_value_max) return fail(EOVERFLOW);
    // Adding 1 leaves bit 31 set: an empty word with sleepers becomes the bit plus a count of 1.
    i32 next = word + 1;
    // With at most one sleeper the bit can go: that sleeper is woken now.
    if (sleepers < 2) next &= value_mask;
    if (atomic_cas<i32>(&s->value, word, next) == word) break;
  }
  // A negative old word means the sleepers bit was set. With 3 sleepers the bit stays and one is
  // woken; with fewer than 2 it was cleared, so everyone is woken, as later posts would see no
  // mark.
  if (word < 0) futex_wake(&s->value, sleepers > 1 ? 1 : int_max, s->private_flag);
  return 0;
}

KEST_EXPORT int sem_wait(sem_t *sem) { return sem_timedwait_on(sem, clock_realtime, nullptr); }

KEST_EXPORT int sem_timedwait(sem_t *__restrict sem, const struct timespec *__restrict at) {
  return sem_timedwait_on(sem, clock_realtime, at);
}

KEST_EXPORT int sem_clockwait(sem_t *__restrict sem, clockid_t clock, const struct timespec *__restrict at) {
  // Other clocks are refused before the semaphore is touched.
  if (clock != clock_realtime && clock != clock_monotonic) return fail(EINVAL);
  return sem_timedwait_on(sem, clock, at);
}

}
