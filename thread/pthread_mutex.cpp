// pthread_mutex_t: the plain normal mutex (one compare-and-swap, no owner) and the owner-tracking
// kinds (recursive, error-checking, robust, priority-inheriting, each possibly process-shared),
// which keep the owner's kernel thread id in the lock word and link the mutex into the owner's
// robust list so that thread exit, or the kernel at process death, can hand it on.
#include <errno.h>

#include "runtime/futex.h"
#include "runtime/syscall.h"
#include "support/atomic.h"
#include "support/export.h"
#include "thread/thread.h"

namespace kest {

namespace {

constexpr int futex_lock_pi = 6, futex_unlock_pi = 7;

struct kernel_timespec {
  long tv_sec;
  long tv_nsec;
};

int futex_flag(i32 attr) { return (attr & mutex_pshared) ? 0 : futex_private; }

long pi_futex(mutex_record *m, i32 attr, int op, const void *deadline) {
  int private_flag = futex_flag(attr);
  long r = raw_syscall(SYS_futex, &m->lock_word, op | private_flag, 0, deadline);
  if (r == -ENOSYS && private_flag) r = raw_syscall(SYS_futex, &m->lock_word, op, 0, deadline);
  return r;
}

// FUTEX_LOCK_PI takes an absolute CLOCK_REALTIME deadline; a CLOCK_MONOTONIC one is moved onto the
// realtime clock by the present distance between the two.
const kernel_timespec *realtime_deadline(int clock, const struct timespec *deadline, kernel_timespec *out) {
  auto *at = reinterpret_cast<const kernel_timespec *>(deadline);
  if (!at || clock == clock_realtime) return at;
  kernel_timespec mono, real;
  raw_syscall(SYS_clock_gettime, clock_monotonic, &mono);
  raw_syscall(SYS_clock_gettime, clock_realtime, &real);
  if ((unsigned long)at->tv_nsec > 999999999UL) return at;  // the kernel reports EINVAL
  long sec = at->tv_sec - mono.tv_sec + real.tv_sec;
  long nsec = at->tv_nsec - mono.tv_nsec + real.tv_nsec;
  while (nsec < 0) nsec += 1000000000, --sec;
  while (nsec >= 1000000000) nsec -= 1000000000, ++sec;
  out->tv_sec = sec;
  out->tv_nsec = nsec;
  return out;
}

void link_robust(thread_descriptor *self, mutex_record *m) {
  robust_list_head *head = &self->robust_list;
  void *next = head->list;
  m->robust_next = next;
  m->robust_prev = &head->list;
  if (next != head) mutex_of_link(next)->robust_prev = link_of(m);
  head->list = link_of(m);
  head->list_op_pending = nullptr;
}

void unlink_robust(thread_descriptor *self, mutex_record *m) {
  void *next = m->robust_next;
  *static_cast<void *volatile *>(m->robust_prev) = next;
  if (next != &self->robust_list) mutex_of_link(next)->robust_prev = m->robust_prev;
}

// The trylock of every owner-tracking mutex, also the first step of each slow path.
__attribute__((noinline)) int trylock_owner(mutex_record *m, i32 attr) {
  thread_descriptor *self = current_thread();
  i32 tid = self->kernel_tid;
  // A stale value only makes the compare-and-swap below fail.
  i32 old = atomic_load_relaxed(&m->lock_word);
  i32 own = old & lock_owner_mask;
  if (own == tid) {
    if ((attr & mutex_prio_inherit) && m->recursion_depth < 0) {
      // The kernel has just handed the mutex to us; finish the acquisition.
      m->recursion_depth = 0;
      old &= lock_owner_died;
      if ((attr & mutex_robust) && m->sleeper_count) {
        // Not recoverable: pass it straight on, every locker is told so.
        pi_futex(m, attr, futex_unlock_pi, nullptr);
        self->robust_list.list_op_pending = nullptr;
        return ENOTRECOVERABLE;
      }
      link_robust(self, m);
      if (old) return EOWNERDEAD;
      return 0;
    }
    if ((attr & mutex_kind_mask) == PTHREAD_MUTEX_RECURSIVE) {
      if (m->recursion_depth >= int_max) return EAGAIN;
      m->recursion_depth = m->recursion_depth + 1;
      return 0;
    }
  }
  if (own == lock_owner_mask) return ENOTRECOVERABLE;
  if (own || (old && !(attr & mutex_robust))) return EBUSY;

  i32 waiters = 0;
  if (attr & mutex_pshared) {
    // The kernel must know the list to release the mutex should this process die.
    if (!self->robust_list.futex_offset) {
      self->robust_list.futex_offset = robust_futex_offset;
      raw_syscall(SYS_set_robust_list, &self->robust_list, sizeof(robust_list_head));
    }
    if (m->sleeper_count) waiters = lock_waiters;
    self->robust_list.list_op_pending = link_of(m);
  }
  if (atomic_cas<i32>(&m->lock_word, old, tid | (old & lock_owner_died) | waiters) != old) {
    self->robust_list.list_op_pending = nullptr;
    bool robust_pi = (attr & (mutex_robust | mutex_prio_inherit)) == (mutex_robust | mutex_prio_inherit);
    return robust_pi && m->sleeper_count ? ENOTRECOVERABLE : EBUSY;
  }
  if ((attr & mutex_prio_inherit) && m->sleeper_count) {
    pi_futex(m, attr, futex_unlock_pi, nullptr);
    self->robust_list.list_op_pending = nullptr;
    return (attr & mutex_robust) ? ENOTRECOVERABLE : EBUSY;
  }
  link_robust(self, m);
  if (old) {
    m->recursion_depth = 0;
    return EOWNERDEAD;
  }
  return 0;
}

int trylock(mutex_record *m, i32 attr) {
  if (!(attr & mutex_owner_tracking_mask)) return atomic_cas<i32>(&m->lock_word, 0, plain_locked) ? EBUSY : 0;
  return trylock_owner(m, attr);
}

// Waits until the deadline without ever taking the mutex: what POSIX prescribes for a lock that
// can never be granted (forever when there is no deadline).
int sleep_until(int clock, const struct timespec *deadline) {
  volatile i32 never = 0;
  for (;;) {
    int r = futex_timed_wait(&never, 0, clock, deadline, futex_private);
    if (r == ETIMEDOUT || r == EINVAL) return r;
  }
}

int lock_pi(mutex_record *m, i32 attr, int clock, const struct timespec *deadline) {
  thread_descriptor *self = current_thread();
  if (attr & mutex_pshared) self->robust_list.list_op_pending = link_of(m);
  kernel_timespec converted;
  const kernel_timespec *at = realtime_deadline(clock, deadline, &converted);
  long e;
  do e = pi_futex(m, attr, futex_lock_pi, at);
  while (e == -EINTR);
  if (e == 0) {
    if ((attr & mutex_robust) || (!(m->lock_word & lock_owner_died) && !m->sleeper_count)) {
      m->recursion_depth = -1;
      return trylock_owner(m, attr);
    }
    // A non-robust mutex whose owner died, or one not recoverable: it can never be granted.
    memory_barrier();
    m->sleeper_count = -1;
    memory_barrier();
    pi_futex(m, attr, futex_unlock_pi, nullptr);
    self->robust_list.list_op_pending = nullptr;
    return sleep_until(clock, deadline);
  }
  self->robust_list.list_op_pending = nullptr;
  if (e == -ETIMEDOUT) return ETIMEDOUT;
  if (e == -EDEADLK && (attr & mutex_kind_mask) == PTHREAD_MUTEX_ERRORCHECK) return EDEADLK;
  return sleep_until(clock, deadline);
}

// Unlock of every owner-tracking mutex.
__attribute__((noinline)) int unlock_owner(mutex_record *m, i32 attr) {
  // Both read before the releasing exchange, which orders them.
  i32 sleepers = atomic_load_relaxed(&m->sleeper_count);
  thread_descriptor *self = current_thread();
  i32 old = atomic_load_relaxed(&m->lock_word);
  if ((old & lock_owner_mask) != self->kernel_tid) return EPERM;
  if ((attr & mutex_kind_mask) == PTHREAD_MUTEX_RECURSIVE && m->recursion_depth > 0) {
    m->recursion_depth = m->recursion_depth - 1;
    return 0;
  }
  // Released without pthread_mutex_consistent after an owner died: nobody may have it again.
  i32 next = ((attr & mutex_robust) && (old & lock_owner_died)) ? lock_not_recoverable : 0;
  bool shared = attr & mutex_pshared;
  if (shared) {
    self->robust_list.list_op_pending = link_of(m);
    unmap_guard_raise();
  }
  unlink_robust(self, m);
  bool wake = false;
  if (attr & mutex_prio_inherit) {
    if ((old & lock_waiters) || atomic_cas<i32>(&m->lock_word, old, next) != old) {
      if (next) {
        memory_barrier();
        m->sleeper_count = -1;
        memory_barrier();
      }
      // The kernel hands the mutex to its best sleeper.
      pi_futex(m, attr, futex_unlock_pi, nullptr);
    }
  } else {
    i32 previous = atomic_exchange<i32>(&m->lock_word, next);
    wake = sleepers || previous < 0;
  }
  if (shared) {
    self->robust_list.list_op_pending = nullptr;
    unmap_guard_lower();
  }
  if (wake) futex_wake(&m->lock_word, 1, futex_flag(attr));
  return 0;
}

// The part of a lock after the first attempt found the mutex busy.
__attribute__((noinline)) int lock_slow(mutex_record *m, i32 attr, int clock, const struct timespec *deadline) {
  if (attr & mutex_prio_inherit) return lock_pi(m, attr, clock, deadline);

  for (int spin = 0; spin < 100 && atomic_load_relaxed(&m->lock_word) && !atomic_load_relaxed(&m->sleeper_count);
       ++spin)
    arch::spin_pause();

  i32 tid = current_thread()->kernel_tid;
  for (;;) {
    int r = trylock(m, attr);
    if (r != EBUSY) return r;
    i32 old = atomic_load(&m->lock_word);
    i32 own = old & lock_owner_mask;
    if (!own && (!old || (attr & mutex_robust))) continue;
    if ((attr & mutex_kind_mask) == PTHREAD_MUTEX_ERRORCHECK && own == tid) return EDEADLK;
    atomic_fetch_add<i32>(&m->sleeper_count, 1);
    atomic_cas<i32>(&m->lock_word, old, old | lock_waiters);
    r = futex_timed_wait(&m->lock_word, old | lock_waiters, clock, deadline, futex_flag(attr));
    atomic_fetch_sub<i32>(&m->sleeper_count, 1);
    if (r && r != EINTR) return r;
  }
}

}  // namespace

int mutex_timedlock(pthread_mutex_t *mutex, int clock, const struct timespec *deadline) {
  mutex_record *m = as_record(mutex);
  i32 attr = m->attr_word;
  int r = trylock(m, attr);
  if (r != EBUSY) return r;
  return lock_slow(m, attr, clock, deadline);
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int pthread_mutex_init(pthread_mutex_t *__restrict mutex, const pthread_mutexattr_t *__restrict attr) {
  __builtin_memset(mutex, 0, sizeof *mutex);
  if (attr) as_record(mutex)->attr_word = (i32)attr->__attr;
  return 0;
}

KEST_EXPORT int pthread_mutex_destroy(pthread_mutex_t *mutex) {
  // A process-shared owner-tracking mutex may still be named by an unlocking thread's
  // list_op_pending until that thread lowers the unmap guard.
  if (as_record(mutex)->attr_word > mutex_pshared) unmap_guard_wait();
  return 0;
}

KEST_EXPORT int pthread_mutex_lock(pthread_mutex_t *mutex) {
  mutex_record *m = as_record(mutex);
  i32 attr = m->attr_word;
  int r;
  if (__builtin_expect(!(attr & mutex_owner_tracking_mask), 1)) {
    if (__builtin_expect(atomic_cas<i32>(&m->lock_word, 0, plain_locked) == 0, 1)) return 0;
    r = EBUSY;
  } else {
    r = trylock_owner(m, attr);
  }
  if (r != EBUSY) return r;
  return lock_slow(m, attr, clock_realtime, nullptr);
}

KEST_EXPORT int pthread_mutex_timedlock(pthread_mutex_t *__restrict mutex, const struct timespec *__restrict at) {
  return mutex_timedlock(mutex, clock_realtime, at);
}

KEST_EXPORT int pthread_mutex_clocklock(pthread_mutex_t *__restrict mutex, clockid_t clock,
                                        const struct timespec *__restrict at) {
  if (clock != clock_realtime && clock != clock_monotonic) return EINVAL;
  return mutex_timedlock(mutex, clock, at);
}

KEST_EXPORT int pthread_mutex_trylock(pthread_mutex_t *mutex) {
  mutex_record *m = as_record(mutex);
  return trylock(m, m->attr_word);
}

KEST_EXPORT int pthread_mutex_unlock(pthread_mutex_t *mutex) {
  mutex_record *m = as_record(mutex);
  i32 attr = m->attr_word;
  if (__builtin_expect(attr & mutex_owner_tracking_mask, 0)) return unlock_owner(m, attr);
  // Read before the release: a thread moved here from a condition variable counts itself in
  // sleeper_count without setting the waiters bit.
  i32 sleepers = atomic_load_relaxed(&m->sleeper_count);
  if (__builtin_expect(atomic_exchange<i32>(&m->lock_word, 0) < 0 || sleepers, 0))
    futex_wake(&m->lock_word, 1, futex_flag(attr));
  return 0;
}

KEST_EXPORT int pthread_mutex_consistent(pthread_mutex_t *mutex) {
  mutex_record *m = as_record(mutex);
  i32 old = atomic_load(&m->lock_word);
  if (!(m->attr_word & mutex_robust) || !(old & lock_owner_mask) || !(old & lock_owner_died)) return EINVAL;
  if ((old & lock_owner_mask) != current_thread()->kernel_tid) return EPERM;
  __atomic_fetch_and(&m->lock_word, ~lock_owner_died, __ATOMIC_SEQ_CST);
  return 0;
}

KEST_EXPORT int pthread_mutex_getprioceiling(const pthread_mutex_t *__restrict, int *__restrict) { return EINVAL; }

KEST_EXPORT int pthread_mutex_setprioceiling(pthread_mutex_t *__restrict, int, int *__restrict) { return EINVAL; }

}
