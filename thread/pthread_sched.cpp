// The calls that act on another thread through its kernel thread id: scheduling, affinity,
// pthread_kill and the thread's CPU-time clock. The id is valid while the target's tid_lock is
// held: an exiting thread clears it under that lock.
#include <errno.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "thread/thread.h"

using namespace kest;

namespace {

// A pthread_t is the descriptor's own address, so this is a plain cast with no lookup; the pointer
// must still belong to a thread whose descriptor exists.
thread_descriptor *descriptor_of(pthread_t t) { return reinterpret_cast<thread_descriptor *>(t); }

// Pthread calls return the error number itself and leave errno alone: a raw result of -22 becomes
// 22, a success becomes 0.
int negated(long r) { return is_error_result(r) ? (int)-r : 0; }

constexpr int signal_limit = 65;

}  // namespace

extern "C" {

KEST_EXPORT int pthread_getschedparam(pthread_t thread, int *__restrict policy, struct sched_param *__restrict param) {
  thread_descriptor *t = descriptor_of(thread);
  u64 saved;
  // Application signals stay blocked while tid_lock is held, so no application handler can run on
  // this thread and try to take the same lock again.
  block_application_signals(&saved);
  internal_lock_acquire(&t->tid_lock);
  int r;
  if (!t->kernel_tid) {
    r = ESRCH;
  } else {
    r = negated(raw_syscall(SYS_sched_getparam, t->kernel_tid, param));
    if (!r) {
      // Two kernel calls are needed, for the priority and then the policy. If this second one
      // fails, param is already filled while *policy stays untouched.
      long p = raw_syscall(SYS_sched_getscheduler, t->kernel_tid);
      if (is_error_result(p))
        r = (int)-p;
      else
        *policy = (int)p;
    }
  }
  internal_lock_release(&t->tid_lock);
  restore_signal_mask(&saved);
  return r;
}

KEST_EXPORT int pthread_setschedparam(pthread_t thread, int policy, const struct sched_param *param) {
  thread_descriptor *t = descriptor_of(thread);
  u64 saved;
  block_application_signals(&saved);
  internal_lock_acquire(&t->tid_lock);
  int r = t->kernel_tid ? negated(raw_syscall(SYS_sched_setscheduler, t->kernel_tid, policy, param)) : ESRCH;
  internal_lock_release(&t->tid_lock);
  restore_signal_mask(&saved);
  return r;
}

KEST_EXPORT int pthread_setschedprio(pthread_t thread, int priority) {
  thread_descriptor *t = descriptor_of(thread);
  struct sched_param param = {priority};
  u64 saved;
  block_application_signals(&saved);
  internal_lock_acquire(&t->tid_lock);
  int r = t->kernel_tid ? negated(raw_syscall(SYS_sched_setparam, t->kernel_tid, &param)) : ESRCH;
  internal_lock_release(&t->tid_lock);
  restore_signal_mask(&saved);
  return r;
}

KEST_EXPORT int pthread_kill(pthread_t thread, int sig) {
  thread_descriptor *t = descriptor_of(thread);
  u64 saved;
  // All signals are blocked here, not just the application's: a thread signalling itself then runs
  // its handler only after tid_lock is released and the mask restored.
  block_all_signals(&saved);
  internal_lock_acquire(&t->tid_lock);
  int r;
  if (t->kernel_tid)
    r = negated(raw_syscall(SYS_tkill, t->kernel_tid, sig));
  else
    // The thread is past the point where it can take signals; that is not an error.
    r = (unsigned)sig < signal_limit ? 0 : EINVAL;
  internal_lock_release(&t->tid_lock);
  restore_signal_mask(&saved);
  return r;
}

KEST_EXPORT int pthread_setaffinity_np(pthread_t thread, size_t size, const cpu_set_t *set) {
  return negated(raw_syscall(SYS_sched_setaffinity, descriptor_of(thread)->kernel_tid, size, set));
}

KEST_EXPORT int pthread_getaffinity_np(pthread_t thread, size_t size, cpu_set_t *set) {
  long r = raw_syscall(SYS_sched_getaffinity, descriptor_of(thread)->kernel_tid, size, set);
  if (is_error_result(r)) return (int)-r;
  // The kernel returns the number of bytes it wrote. With size 128 and a result of 8, the
  // remaining 120 bytes are zeroed so that no stale CPU bits remain.
  __builtin_memset((u8 *)set + r, 0, size - (usize)r);
  return 0;
}

KEST_EXPORT int pthread_getcpuclockid(pthread_t thread, clockid_t *clock) {
  // The kernel's per-thread CPU-time clock: (~tid << 3) | 6.
  *clock = (-descriptor_of(thread)->kernel_tid - 1) * 8 + 6;
  return 0;
}

KEST_EXPORT int pthread_getconcurrency(void) { return 0; }

KEST_EXPORT int pthread_setconcurrency(int level) {
  if (level < 0) return EINVAL;
  // Level 0 leaves the choice to the implementation and is accepted; a positive level cannot be
  // honoured, hence EAGAIN.
  return level > 0 ? EAGAIN : 0;
}

}
