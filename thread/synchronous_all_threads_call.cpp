// Runs one function in every thread of the process, one thread at a time, the caller last, while
// every other thread is held in the handler of the library's signal 34. Linux keeps credentials
// and resource limits per thread; this is how the calls that change them act on the process.
#include <errno.h>
#include <semaphore.h>
#include <signal.h>

#include "process/signal_kernel.h"
#include "runtime/syscall.h"
#include "thread/thread.h"

namespace kest {

namespace {

constexpr int synccall_signal = 34;

// Used only while thread_list_lock is held.
void (*sync_callback)(void *);
void *sync_context;
volatile i32 sync_target_tid;
sem_t sync_caller_sem, sync_target_sem, sync_exit_sem;

void do_nothing(void *) {}

void wait_on(sem_t *s) {
  while (sem_wait(s)) {
  }
}

void catch_handler(int) {
  // A stale signal, or one sent by someone else: not ours to answer.
  if (current_thread()->kernel_tid != __atomic_load_n(&sync_target_tid, __ATOMIC_SEQ_CST)) return;
  int saved_errno = errno;
  // A cancellation request pending on this thread must not end it inside the handler's waits.
  u8 old_cancel = exchange_cancel_state(cancel_disabled);
  sem_post(&sync_caller_sem);
  wait_on(&sync_target_sem);
  sync_callback(sync_context);
  sem_post(&sync_caller_sem);
  wait_on(&sync_exit_sem);
  sem_post(&sync_caller_sem);
  exchange_cancel_state(old_cancel);
  errno = saved_errno;
}

void set_disposition(void (*handler)(int)) {
  struct sigaction sa = {};
  sa.sa_handler = handler;
  sa.sa_mask.__bits[0] = ~0UL;
  sa.sa_flags = SA_RESTART | SA_ONSTACK;
  install_signal_action(synccall_signal, &sa, nullptr);
}

}  // namespace

void synchronous_all_threads_call(void (*func)(void *), void *ctx) {
  u64 saved_mask, ignored;
  block_application_signals(&saved_mask);
  lock_thread_list();
  block_all_signals(&ignored);
  u8 old_cancel = exchange_cancel_state(cancel_disabled);

  sem_init(&sync_caller_sem, 0, 0);
  sem_init(&sync_target_sem, 0, 0);
  sem_init(&sync_exit_sem, 0, 0);
  thread_descriptor *self = current_thread();
  int caught = 0;
  // A vfork child shares the parent thread's memory but is another task: it must touch no thread.
  if (libc_globals.extra_thread_count && raw_syscall(SYS_gettid) == self->kernel_tid) {
    sync_callback = func;
    sync_context = ctx;
    set_disposition(catch_handler);
    for (thread_descriptor *t = self->list_next; t != self; t = t->list_next) {
      __atomic_store_n(&sync_target_tid, t->kernel_tid, __ATOMIC_SEQ_CST);
      long r;
      while ((r = raw_syscall(SYS_tkill, t->kernel_tid, synccall_signal)) == -EAGAIN) {
      }
      if (r) {
        // A thread that cannot be caught: nobody runs the function, the caught threads are let go.
        sync_callback = do_nothing;
        func = do_nothing;
        break;
      }
      wait_on(&sync_caller_sem);
      ++caught;
    }
    __atomic_store_n(&sync_target_tid, 0, __ATOMIC_SEQ_CST);
    for (int i = 0; i < caught; ++i) {
      sem_post(&sync_target_sem);
      wait_on(&sync_caller_sem);
    }
    set_disposition(SIG_IGN);
  }

  func(ctx);

  for (int i = 0; i < caught; ++i) sem_post(&sync_exit_sem);
  for (int i = 0; i < caught; ++i) wait_on(&sync_caller_sem);
  sem_destroy(&sync_caller_sem);
  sem_destroy(&sync_target_sem);
  sem_destroy(&sync_exit_sem);
  exchange_cancel_state(old_cancel);
  unlock_thread_list();
  restore_signal_mask(&saved_mask);
}

}  // namespace kest
