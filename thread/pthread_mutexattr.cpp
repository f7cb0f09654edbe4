// pthread_mutexattr_t: one word with the bits of the mutex's attribute word. Robust and priority-
// inheriting mutexes need kernel support, probed once per process.
#include <errno.h>

#include "runtime/syscall.h"
#include "support/atomic.h"
#include "support/export.h"
#include "thread/thread.h"

namespace kest {

// Keeps the mutex attributes as bits of a single word, where each setter leaves the bits of the
// others alone. Turning on robustness or priority inheritance first asks the kernel through a
// probe. The answer is cached for the process: -1 for not yet asked, 0 for supported, or a
// positive error number that the setter returns.
constinit volatile i32 robust_list_support = -1;
constinit volatile i32 pi_futex_support = -1;

namespace {

constexpr int futex_lock_pi = 6;

// Turns a raw result into the cached form: -38 is kept as 38, a success as 0. Two threads may both
// find -1 and probe; each then stores its own answer to the same question.
void store_probe(volatile i32 *cache, long r) {
  memory_barrier();
  *cache = is_error_result(r) ? (i32)-r : 0;
  memory_barrier();
}

i32 probe_robust_lists() {
  if (robust_list_support < 0) {
    void *head;
    usize length;
    // Thread id 0 means the caller; the list itself is not used, just whether the call works.
    store_probe(&robust_list_support, raw_syscall(SYS_get_robust_list, 0, &head, &length));
  }
  return robust_list_support;
}

i32 probe_pi_futexes() {
  if (pi_futex_support < 0) {
    volatile i32 word = 0;
    // The word is 0, so nobody owns it and the kernel can grant the lock without waiting.
    store_probe(&pi_futex_support, raw_syscall(SYS_futex, &word, futex_lock_pi | 128, 0, 0));
  }
  return pi_futex_support;
}

}  // namespace

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int pthread_mutexattr_init(pthread_mutexattr_t *a) {
  a->__attr = 0;
  return 0;
}

KEST_EXPORT int pthread_mutexattr_destroy(pthread_mutexattr_t *) { return 0; }

KEST_EXPORT int pthread_mutexattr_gettype(const pthread_mutexattr_t *__restrict a, int *__restrict type) {
  *type = (int)(a->__attr & mutex_kind_mask);
  return 0;
}

KEST_EXPORT int pthread_mutexattr_settype(pthread_mutexattr_t *a, int type) {
  // The cast also turns away negatives: -1 becomes 4294967295.
  if ((unsigned)type > 2) return EINVAL;
  a->__attr = (a->__attr & ~(unsigned)mutex_kind_mask) | (unsigned)type;
  return 0;
}

KEST_EXPORT int pthread_mutexattr_getrobust(const pthread_mutexattr_t *__restrict a, int *__restrict robust) {
  *robust = (a->__attr & mutex_robust) ? 1 : 0;
  return 0;
}

KEST_EXPORT int pthread_mutexattr_setrobust(pthread_mutexattr_t *a, int robust) {
  if (robust == 0) {
    a->__attr &= ~(unsigned)mutex_robust;
    return 0;
  }
  if (robust != 1) return EINVAL;
  // Probed before the bit is set, so a failure leaves the attribute as it was. Clearing the bit
  // needs no kernel support and skips this.
  i32 r = probe_robust_lists();
  if (r) return r;
  a->__attr |= mutex_robust;
  return 0;
}

KEST_EXPORT int pthread_mutexattr_getprotocol(const pthread_mutexattr_t *__restrict a, int *__restrict protocol) {
  *protocol = (a->__attr & mutex_prio_inherit) ? PTHREAD_PRIO_INHERIT : PTHREAD_PRIO_NONE;
  return 0;
}

KEST_EXPORT int pthread_mutexattr_setprotocol(pthread_mutexattr_t *a, int protocol) {
  switch (protocol) {
    case PTHREAD_PRIO_NONE:
      a->__attr &= ~(unsigned)mutex_prio_inherit;
      return 0;
    case PTHREAD_PRIO_INHERIT: {
      i32 r = probe_pi_futexes();
      if (r) return r;
      a->__attr |= mutex_prio_inherit;
      return 0;
    }
    case PTHREAD_PRIO_PROTECT:
      // A valid protocol that is not offered, hence a different error from an unknown value.
      return ENOTSUP;
    default:
      return EINVAL;
  }
}

KEST_EXPORT int pthread_mutexattr_getpshared(const pthread_mutexattr_t *__restrict a, int *__restrict pshared) {
  *pshared = (a->__attr & mutex_pshared) ? PTHREAD_PROCESS_SHARED : PTHREAD_PROCESS_PRIVATE;
  return 0;
}

KEST_EXPORT int pthread_mutexattr_setpshared(pthread_mutexattr_t *a, int pshared) {
  if ((unsigned)pshared > 1) return EINVAL;
  a->__attr = (a->__attr & ~(unsigned)mutex_pshared) | (pshared ? (unsigned)mutex_pshared : 0);
  return 0;
}

}
