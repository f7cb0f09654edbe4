// POSIX per-process timers. Signal and no-notification timers are kernel timers used directly;
// a SIGEV_THREAD timer is a kernel timer that sends signal 32 to a helper thread of its own,
// which calls the notification function for each expiry and survives whatever the function does.
#include <errno.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>

#include "loader/tls.h"
#include "process/signal_kernel.h"
#include "runtime/syscall.h"
#include "support/export.h"
#include "thread/thread.h"
#include "time/time_core.h"

namespace kest {

namespace {

constexpr int timer_signal = 32;

// The kernel's sigevent.
struct kernel_sigevent {
  union sigval value;
  int signo;
  int notify;
  int tid;
  int pad[11];
};
static_assert(sizeof(kernel_sigevent) == sizeof(struct sigevent));

constinit volatile i32 timer_signal_ready;

// What the creator hands the helper thread; it lives on the creator's stack until the barrier.
struct timer_start_block {
  pthread_barrier_t barrier;
  const struct sigevent *event;
};

bool is_thread_timer(timer_t t) { return (isize)t < 0; }

thread_descriptor *helper_of(timer_t t) { return reinterpret_cast<thread_descriptor *>((uptr)t << 1); }

// The kernel timer id of t.
int kernel_timer_id(timer_t t) {
  if (!is_thread_timer(t)) return (int)(isize)t;
  return __atomic_load_n(&helper_of(t)->helper_timer_id, __ATOMIC_SEQ_CST) & int_max;
}

// Run after every notification, also when the function ends the thread or is cancelled: the thread
// is made fresh for the next one and goes back to its wait.
void timer_thread_reset(void *jump_point) {
  thread_descriptor *self = current_thread();
  run_tsd_destructors();
  self->cancel_requested = 0;
  self->cancel_state = cancel_enabled;
  self->cancel_async = 0;
  self->cleanup_chain = nullptr;
  reset_tls_images();
  longjmp(*static_cast<jmp_buf *>(jump_point), 1);
}

void *timer_helper(void *arg) {
  auto *start = static_cast<timer_start_block *>(arg);
  void (*function)(union sigval) = start->event->sigev_notify_function;
  union sigval value = start->event->sigev_value;
  pthread_barrier_wait(&start->barrier);
  thread_descriptor *self = current_thread();
  if (self->cancel_requested) return nullptr;

  const u64 wait_set = signal_bit(timer_signal);
  static_assert(sizeof wait_set == kernel_sigset_bytes);
  jmp_buf jump_point;
  for (;;) {
    siginfo_t info;
    while (raw_syscall(SYS_rt_sigtimedwait, &wait_set, &info, nullptr, kernel_sigset_bytes) < 0) {
    }
    if (info.si_code == SI_TIMER && !setjmp(jump_point)) {
      cleanup_record record;
      push_cleanup(&record, timer_thread_reset, &jump_point);
      function(value);
      pop_cleanup(&record, true);
    }
    if (__atomic_load_n(&self->helper_timer_id, __ATOMIC_SEQ_CST) < 0) break;
  }
  raw_syscall(SYS_timer_delete, self->helper_timer_id & int_max);
  return nullptr;
}

int create_thread_timer(clockid_t clock, const struct sigevent *event, timer_t *result) {
  if (!__atomic_load_n(&timer_signal_ready, __ATOMIC_ACQUIRE)) {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    install_signal_action(timer_signal, &action, nullptr);
    __atomic_store_n(&timer_signal_ready, 1, __ATOMIC_RELEASE);
  }
  pthread_attr_t attributes;
  if (event->sigev_notify_attributes)
    attributes = *static_cast<const pthread_attr_t *>(event->sigev_notify_attributes);
  else
    pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  timer_start_block start;
  pthread_barrier_init(&start.barrier, nullptr, 2);
  start.event = event;

  // The helper starts with every application signal and the timer signal blocked.
  u64 saved, blocked = application_signals | signal_bit(timer_signal);
  raw_syscall(SYS_rt_sigprocmask, sig_block, &blocked, &saved, kernel_sigset_bytes);
  pthread_t helper;
  int error = pthread_create(&helper, &attributes, timer_helper, &start);
  restore_signal_mask(&saved);
  if (error) return (int)finish_syscall(-error);

  auto *td = reinterpret_cast<thread_descriptor *>(helper);
  kernel_sigevent k = {};
  k.signo = timer_signal;
  k.notify = SIGEV_THREAD_ID;
  k.tid = td->kernel_tid;
  int id;
  long r = raw_syscall(SYS_timer_create, clock, &k, &id);
  if (r < 0) {
    id = -1;
    td->cancel_requested = 1;
  }
  td->helper_timer_id = id;
  pthread_barrier_wait(&start.barrier);
  if (r < 0) return (int)finish_syscall(r);
  *result = reinterpret_cast<timer_t>((uptr)1 << 63 | (uptr)td >> 1);
  return 0;
}

}  // namespace

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int timer_create(clockid_t clock, struct sigevent *__restrict event, timer_t *__restrict result) {
  int notify = event ? event->sigev_notify : SIGEV_SIGNAL;
  switch (notify) {
    case SIGEV_SIGNAL:
    case SIGEV_NONE:
    case SIGEV_THREAD_ID: {
      kernel_sigevent k = {};
      if (event) {
        k.value = event->sigev_value;
        k.signo = event->sigev_signo;
        k.notify = notify;
        if (notify == SIGEV_THREAD_ID) k.tid = event->sigev_notify_thread_id;
      }
      int id;
      long r = raw_syscall(SYS_timer_create, clock, event ? &k : nullptr, &id);
      if (r < 0) return (int)finish_syscall(r);
      *result = reinterpret_cast<timer_t>((isize)id);
      return 0;
    }
    case SIGEV_THREAD:
      return create_thread_timer(clock, event, result);
    default:
      return (int)finish_syscall(-EINVAL);
  }
}

KEST_EXPORT int timer_delete(timer_t t) {
  if (!is_thread_timer(t)) return (int)finish_syscall(raw_syscall(SYS_timer_delete, (int)(isize)t));
  thread_descriptor *td = helper_of(t);
  // The helper deletes the kernel timer and ends at its next wake-up.
  __atomic_thread_fence(__ATOMIC_SEQ_CST);
  __atomic_store_n(&td->helper_timer_id, td->helper_timer_id | int_min, __ATOMIC_SEQ_CST);
  __atomic_thread_fence(__ATOMIC_SEQ_CST);
  raw_syscall(SYS_tkill, td->kernel_tid, timer_signal);
  return 0;
}

KEST_EXPORT int timer_settime(timer_t t, int flags, const struct itimerspec *__restrict value,
                              struct itimerspec *__restrict old) {
  return (int)finish_syscall(raw_syscall(SYS_timer_settime, kernel_timer_id(t), flags, value, old));
}

KEST_EXPORT int timer_gettime(timer_t t, struct itimerspec *value) {
  return (int)finish_syscall(raw_syscall(SYS_timer_gettime, kernel_timer_id(t), value));
}

KEST_EXPORT int timer_getoverrun(timer_t t) {
  return (int)finish_syscall(raw_syscall(SYS_timer_getoverrun, kernel_timer_id(t)));
}

}
