// The C11 thread interface over the POSIX objects: thrd_t is pthread_t, and mtx_t, cnd_t, tss_t
// and once_flag are pthread_mutex_t, pthread_cond_t, pthread_key_t and pthread_once_t. The
// functions translate error numbers into the C11 results.
#include <errno.h>
#include <threads.h>

#include "runtime/cancellable_syscall.h"
#include "support/atomic.h"
#include "support/export.h"
#include "thread/thread.h"

using namespace kest;

// The wrappers hand C11 objects to POSIX functions in place. With a smaller C11 type, those
// functions would write past the caller's object.
static_assert(sizeof(mtx_t) == sizeof(pthread_mutex_t));
static_assert(sizeof(cnd_t) == sizeof(pthread_cond_t));
static_assert(sizeof(tss_t) == sizeof(pthread_key_t));
static_assert(sizeof(once_flag) == sizeof(pthread_once_t));

namespace {

inline pthread_mutex_t *posix(mtx_t *m) { return reinterpret_cast<pthread_mutex_t *>(m); }
inline pthread_cond_t *posix(cnd_t *c) { return reinterpret_cast<pthread_cond_t *>(c); }

// Zero is success and ETIMEDOUT a timeout; every other error number collapses into thrd_error.
int timed_result(int e) { return e == 0 ? thrd_success : e == ETIMEDOUT ? thrd_timedout : thrd_error; }

}  // namespace

extern "C" {

KEST_EXPORT int thrd_create(thrd_t *t, thrd_start_t func, void *arg) {
  // The marker takes the place of the attributes argument. func returns int rather than a pointer,
  // so it is cast through a generic function type to fit the parameter.
  int e = pthread_create(t, c11_thread_marker, reinterpret_cast<void *(*)(void *)>(reinterpret_cast<void (*)()>(func)),
                         arg);
  // EAGAIN, the error for lacking resources, is the one reported as thrd_nomem.
  return e == 0 ? thrd_success : e == EAGAIN ? thrd_nomem : thrd_error;
}

// The int travels inside the pointer value and thrd_join narrows it back: -1 widens to a pointer
// with all bits set and returns as -1.
KEST_EXPORT void thrd_exit(int result) { pthread_exit((void *)(long)result); }

KEST_EXPORT int thrd_join(thrd_t t, int *result) {
  void *value;
  pthread_join(t, &value);
  if (result) *result = (int)(long)value;
  return thrd_success;
}

KEST_EXPORT int thrd_detach(thrd_t t) { return pthread_detach(t) ? thrd_error : thrd_success; }

// A relative sleep on CLOCK_REALTIME, a cancellation point.
KEST_EXPORT int thrd_sleep(const struct timespec *request, struct timespec *remaining) {
  // Flags of 0 make the request relative. The result is a negative error number, not errno.
  long r = cancellable(SYS_clock_nanosleep, clock_realtime, 0, request, remaining);
  // C11 reserves -1 for a sleep interrupted by a signal, so other failures, such as an invalid
  // request, give -2.
  return r == 0 ? 0 : r == -EINTR ? -1 : -2;
}

KEST_EXPORT void thrd_yield(void) { raw_syscall(SYS_sched_yield); }

// Every mutex supports timed locking, so mtx_timed needs nothing.
KEST_EXPORT int mtx_init(mtx_t *m, int kind) {
  // All zero is an unlocked plain mutex. The fast paths in mtx_lock and mtx_trylock rely on
  // attr_word being 0 for this kind; a recursive mutex has it nonzero and takes the general path.
  __builtin_memset(m, 0, sizeof *m);
  if (kind & mtx_recursive) as_record(posix(m))->attr_word = PTHREAD_MUTEX_RECURSIVE;
  return thrd_success;
}

KEST_EXPORT void mtx_destroy(mtx_t *) {}

KEST_EXPORT int mtx_lock(mtx_t *mtx) {
  mutex_record *m = as_record(posix(mtx));
  // The exchange returns the old lock word, so 0 means this thread has just taken the lock. A
  // recursive or contended mutex falls through to the call below, where the null deadline sets no
  // time limit.
  if (__builtin_expect(m->attr_word == 0, 1) && __builtin_expect(atomic_cas<i32>(&m->lock_word, 0, plain_locked) == 0, 1))
    return thrd_success;
  return timed_result(mutex_timedlock(posix(mtx), clock_realtime, nullptr));
}

KEST_EXPORT int mtx_timedlock(mtx_t *__restrict m, const struct timespec *__restrict deadline) {
  return timed_result(pthread_mutex_timedlock(posix(m), deadline));
}

KEST_EXPORT int mtx_trylock(mtx_t *mtx) {
  mutex_record *m = as_record(posix(mtx));
  // For a plain mutex one failed exchange already means busy, so nothing waits or retries.
  if (m->attr_word == 0) return atomic_cas<i32>(&m->lock_word, 0, plain_locked) == 0 ? thrd_success : thrd_busy;
  int e = pthread_mutex_trylock(posix(mtx));
  return e == 0 ? thrd_success : e == EBUSY ? thrd_busy : thrd_error;
}

KEST_EXPORT int mtx_unlock(mtx_t *m) { return pthread_mutex_unlock(posix(m)); }

// All zero: a process-private condition variable on CLOCK_REALTIME.
KEST_EXPORT int cnd_init(cnd_t *c) {
  // Initialisation acquires nothing beyond these bytes, which is why cnd_destroy has no work.
  __builtin_memset(c, 0, sizeof *c);
  return thrd_success;
}

KEST_EXPORT void cnd_destroy(cnd_t *) {}

KEST_EXPORT int cnd_signal(cnd_t *c) {
  pthread_cond_signal(posix(c));
  return thrd_success;
}

KEST_EXPORT int cnd_broadcast(cnd_t *c) {
  pthread_cond_broadcast(posix(c));
  return thrd_success;
}

KEST_EXPORT int cnd_timedwait(cnd_t *__restrict c, mtx_t *__restrict m, const struct timespec *__restrict deadline) {
  return timed_result(pthread_cond_timedwait(posix(c), posix(m), deadline));
}

// Relies on pthread_cond_timedwait taking a null deadline as a wait without limit.
KEST_EXPORT int cnd_wait(cnd_t *c, mtx_t *m) { return cnd_timedwait(c, m, nullptr); }

KEST_EXPORT int tss_create(tss_t *key, tss_dtor_t destructor) {
  // Any failure, such as running out of keys, becomes thrd_error.
  return pthread_key_create(key, destructor) ? thrd_error : thrd_success;
}

KEST_EXPORT void tss_delete(tss_t key) { pthread_key_delete(key); }

KEST_EXPORT int tss_set(tss_t key, void *value) {
  pthread_setspecific(key, value);
  return thrd_success;
}

KEST_EXPORT void call_once(once_flag *flag, void (*func)(void)) { pthread_once(flag, func); }

}
