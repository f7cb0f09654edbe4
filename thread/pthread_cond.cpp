// Condition variables.
//
// A process-private condition variable keeps its waiters in a list of records on the waiters' own
// stacks, newest at one end and oldest at the other, under a small lock. A signal marks the oldest
// waiters as signalled and detaches them as one batch; the batch then wakes in age order, each
// waiter passing the wake-up to the next one after it has relocked the mutex. The next waiter is
// moved onto the mutex's futex rather than woken, so that a broadcast does not wake every waiter
// at once only for all but one to sleep again on the mutex.
//
// A process-shared condition variable may not hold pointers: its waiters sleep on a sequence
// counter that every signal and broadcast increments.
#include <errno.h>

#include "runtime/futex.h"
#include "runtime/syscall.h"
#include "support/atomic.h"
#include "support/export.h"
#include "thread/thread.h"

namespace kest {

struct cond_waiter {
  cond_waiter *volatile newer;
  cond_waiter *volatile older;
  volatile i32 wait_state;
  volatile i32 handoff_lock;
  volatile i32 *volatile leave_counter;
};

namespace {

constexpr i32 waiting = 0, signalled = 1, leaving = 2;
constexpr int futex_op_requeue = 3;
constexpr i32 destroy_waiting = int_min;

bool is_shared(cond_record *c) { return c->shared_marker != 0; }

// Moves the thread sleeping on `from` onto the mutex word `to` without waking it.
void requeue_one(volatile i32 *from, volatile i32 *to) {
  long r = raw_syscall(SYS_futex, from, futex_op_requeue | futex_private, 0, 1, to);
  if (r == -ENOSYS) raw_syscall(SYS_futex, from, futex_op_requeue, 0, 1, to);
}

void unlink_waiter(cond_record *c, cond_waiter *node) {
  // A node may sit in the queue or in a batch a signaller has detached; the list ends of the
  // condition variable name it only in the first case.
  if (node->newer)
    node->newer->older = node->older;
  else if (c->newest_waiter == node)
    c->newest_waiter = node->older;
  if (node->older)
    node->older->newer = node->newer;
  else if (c->oldest_waiter == node)
    c->oldest_waiter = node->newer;
}

int relock(pthread_mutex_t *mutex, int result) {
  int r = pthread_mutex_lock(mutex);
  return r ? r : result;
}

int cond_wait(pthread_cond_t *cond, pthread_mutex_t *mutex, int clock, const struct timespec *deadline) {
  cond_record *c = as_record(cond);
  mutex_record *m = as_record(mutex);
  thread_descriptor *self = current_thread();
  if ((m->attr_word & mutex_owner_tracking_mask) && (m->lock_word & int_max) != self->kernel_tid) return EPERM;
  if (deadline && (unsigned long)deadline->tv_nsec >= 1000000000UL) return EINVAL;
  pthread_testcancel();

  bool shared = is_shared(c);
  cond_waiter node;
  volatile i32 *futex;
  i32 value;
  int private_flag;
  if (shared) {
    value = atomic_load(&c->shared.sequence);
    atomic_fetch_add<i32>(&c->shared.sleeper_count, 1);
    futex = &c->shared.sequence;
    private_flag = 0;
  } else {
    node.newer = nullptr;
    node.wait_state = waiting;
    node.handoff_lock = 2;
    node.leave_counter = nullptr;
    three_state_lock(&c->list_lock);
    node.older = c->newest_waiter;
    if (node.older)
      node.older->newer = &node;
    else
      c->oldest_waiter = &node;
    c->newest_waiter = &node;
    three_state_unlock(&c->list_lock);
    futex = &node.handoff_lock;
    value = 2;
    private_flag = futex_private;
  }

  pthread_mutex_unlock(mutex);

  // Masked: a cancellation request ends the wait with ECANCELED, so that the mutex is relocked
  // before the thread acts on it.
  u8 old_state = exchange_cancel_state(cancel_masked);
  if (old_state == cancel_disabled) exchange_cancel_state(cancel_disabled);

  int r;
  do r = futex_timed_wait_cancellable(futex, value, clock, deadline, private_flag);
  while (atomic_load(futex) == value && (r == 0 || r == EINTR));
  if (r == EINTR) r = 0;

  if (shared) {
    if (r == ECANCELED && atomic_load(&c->shared.sequence) != value) r = 0;
    if (atomic_fetch_sub<i32>(&c->shared.sleeper_count, 1) == destroy_waiting + 1)
      futex_wake(&c->shared.sleeper_count, 1, 0);
  } else if (atomic_cas<i32>(&node.wait_state, waiting, leaving) == waiting) {
    // Timed out or cancelled before any signal reached this waiter.
    three_state_lock(&c->list_lock);
    unlink_waiter(c, &node);
    three_state_unlock(&c->list_lock);
    if (volatile i32 *counter = node.leave_counter)
      if (atomic_fetch_sub<i32>(counter, 1) == 1) futex_wake(counter, 1, futex_private);
  } else {
    // Signalled: wait for our turn in the batch, then pass the turn on.
    three_state_lock(&node.handoff_lock);
    r = relock(mutex, 0);
    bool pi = m->attr_word & mutex_prio_inherit;
    // The relay keeps the mutex's sleeper count raised, so each unlock wakes the next in line.
    if (!node.older && !pi) atomic_fetch_add<i32>(&m->sleeper_count, 1);
    if (cond_waiter *next = node.newer) {
      i32 word = atomic_load(&m->lock_word);
      if (word > 0) atomic_cas<i32>(&m->lock_word, word, word | lock_waiters);
      memory_barrier();
      atomic_store<i32>(&next->handoff_lock, 0);
      memory_barrier();
      if (pi || (m->attr_word & mutex_pshared))
        futex_wake(&next->handoff_lock, 1, futex_private);
      else
        requeue_one(&next->handoff_lock, &m->lock_word);
    } else if (!pi) {
      atomic_fetch_sub<i32>(&m->sleeper_count, 1);
    }
    exchange_cancel_state(old_state);
    return r;
  }

  r = relock(mutex, r);
  exchange_cancel_state(old_state);
  if (r == ECANCELED) {
    pthread_testcancel();
    exchange_cancel_state(cancel_disabled);
  }
  return r;
}

// Signals up to `count` waiters; -1 means all.
int cond_signal(pthread_cond_t *cond, int count) {
  cond_record *c = as_record(cond);
  if (is_shared(c)) {
    if (atomic_load(&c->shared.sleeper_count)) {
      atomic_fetch_add<i32>(&c->shared.sequence, 1);
      futex_wake(&c->shared.sequence, count < 0 ? int_max : count, 0);
    }
    return 0;
  }
  // Nobody queued before the caller looked: nothing to do.
  if (!__atomic_load_n(&c->oldest_waiter, __ATOMIC_ACQUIRE)) return 0;

  volatile i32 leaving_count = 0;
  cond_waiter *first = nullptr, *p;
  three_state_lock(&c->list_lock);
  for (p = c->oldest_waiter; p && count; p = p->newer) {
    if (atomic_cas<i32>(&p->wait_state, waiting, signalled) == waiting) {
      --count;
      if (!first) first = p;
    } else {
      // It is leaving: it will unlink itself, and we must not go on before it has.
      leaving_count = leaving_count + 1;
      p->leave_counter = &leaving_count;
    }
  }
  if (p) {
    if (p->older) p->older->newer = nullptr;
    p->older = nullptr;
    c->oldest_waiter = p;
  } else {
    c->newest_waiter = nullptr;
    c->oldest_waiter = nullptr;
  }
  three_state_unlock(&c->list_lock);

  for (i32 v; (v = atomic_load(&leaving_count)) != 0;) futex_wait_once(&leaving_count, v, futex_private);
  if (first) three_state_unlock(&first->handoff_lock);
  return 0;
}

}  // namespace

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int pthread_cond_init(pthread_cond_t *__restrict cond, const pthread_condattr_t *__restrict attr) {
  __builtin_memset(cond, 0, sizeof *cond);
  if (attr) {
    cond_record *c = as_record(cond);
    c->clock_id = (i32)(attr->__attr & 0x7fffffff);
    if (attr->__attr & 0x80000000u) c->shared_marker = ~(u64)0;
  }
  return 0;
}

KEST_EXPORT int pthread_cond_destroy(pthread_cond_t *cond) {
  cond_record *c = as_record(cond);
  if (is_shared(c) && atomic_load(&c->shared.sleeper_count)) {
    // Wake every sleeper and wait until the last of them has left the object.
    __atomic_fetch_or(&c->shared.sleeper_count, destroy_waiting, __ATOMIC_SEQ_CST);
    atomic_fetch_add<i32>(&c->shared.sequence, 1);
    futex_wake(&c->shared.sequence, int_max, 0);
    for (i32 v; (v = atomic_load(&c->shared.sleeper_count)) & int_max;)
      futex_wait_once(&c->shared.sleeper_count, v, 0);
  }
  return 0;
}

KEST_EXPORT int pthread_cond_wait(pthread_cond_t *__restrict cond, pthread_mutex_t *__restrict mutex) {
  return cond_wait(cond, mutex, as_record(cond)->clock_id, nullptr);
}

KEST_EXPORT int pthread_cond_timedwait(pthread_cond_t *__restrict cond, pthread_mutex_t *__restrict mutex,
                                       const struct timespec *__restrict at) {
  return cond_wait(cond, mutex, as_record(cond)->clock_id, at);
}

KEST_EXPORT int pthread_cond_clockwait(pthread_cond_t *__restrict cond, pthread_mutex_t *__restrict mutex,
                                       clockid_t clock, const struct timespec *__restrict at) {
  if (clock != clock_realtime && clock != clock_monotonic) return EINVAL;
  return cond_wait(cond, mutex, clock, at);
}

KEST_EXPORT int pthread_cond_signal(pthread_cond_t *cond) { return cond_signal(cond, 1); }

KEST_EXPORT int pthread_cond_broadcast(pthread_cond_t *cond) { return cond_signal(cond, -1); }

KEST_EXPORT int pthread_condattr_init(pthread_condattr_t *a) {
  a->__attr = 0;
  return 0;
}

KEST_EXPORT int pthread_condattr_destroy(pthread_condattr_t *) { return 0; }

KEST_EXPORT int pthread_condattr_getclock(const pthread_condattr_t *__restrict a, clockid_t *__restrict clock) {
  *clock = (clockid_t)(a->__attr & 0x7fffffff);
  return 0;
}

KEST_EXPORT int pthread_condattr_setclock(pthread_condattr_t *a, clockid_t clock) {
  // The CPU-time clocks (2 and 3) cannot measure a deadline.
  if (clock < 0 || clock == 2 || clock == 3) return EINVAL;
  a->__attr = (a->__attr & 0x80000000u) | (unsigned)clock;
  return 0;
}

KEST_EXPORT int pthread_condattr_getpshared(const pthread_condattr_t *__restrict a, int *__restrict pshared) {
  *pshared = (int)(a->__attr >> 31);
  return 0;
}

KEST_EXPORT int pthread_condattr_setpshared(pthread_condattr_t *a, int pshared) {
  if ((unsigned)pshared > 1) return EINVAL;
  a->__attr = (a->__attr & 0x7fffffffu) | ((unsigned)pshared << 31);
  return 0;
}

}
