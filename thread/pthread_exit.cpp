// pthread_exit: how every thread ends, the start routine's return included.
#include "process/signal_kernel.h"
#include "runtime/futex.h"
#include "runtime/syscall.h"
#include "stdio/stream.h"
#include "support/atomic.h"
#include "support/export.h"
#include "thread/thread.h"

extern "C" {
[[noreturn]] void kest_unmap_self_and_exit(void *start, unsigned long length);
[[noreturn]] void exit(int);
}

namespace kest {

namespace {

// Every owner-tracking mutex the thread still holds is handed on as "owner died". Priority-
// inheriting mutexes with sleepers stay owned, with the owner-died bit added: the kernel passes
// such a mutex to its best sleeper when this thread has really ended, and keeps the bit.
void release_robust_list(thread_descriptor *self) {
  robust_list_head *head = &self->robust_list;
  while (head->list && head->list != head) {
    void *entry = head->list;
    mutex_record *m = mutex_of_link(entry);
    i32 attr = m->attr_word;
    i32 waiters = m->sleeper_count;
    head->list_op_pending = entry;
    head->list = m->robust_next;
    int private_flag = (attr & mutex_pshared) ? 0 : futex_private;
    bool wake;
    if (attr & mutex_prio_inherit) {
      i32 seen = atomic_load(&m->lock_word);
      for (;;) {
        i32 next = (seen & lock_waiters) ? (seen | lock_owner_died) : lock_owner_died;
        i32 found = atomic_cas<i32>(&m->lock_word, seen, next);
        if (found == seen) break;
        seen = found;
      }
      wake = false;
    } else {
      i32 old = atomic_exchange<i32>(&m->lock_word, lock_owner_died);
      wake = old < 0 || waiters;
    }
    head->list_op_pending = nullptr;
    if (wake) futex_wake(&m->lock_word, 1, private_flag);
  }
}

}  // namespace

}  // namespace kest

using namespace kest;

extern "C" [[noreturn]] KEST_EXPORT void pthread_exit(void *value) {
  thread_descriptor *self = current_thread();
  self->cancel_state = cancel_disabled;
  self->cancel_async = 0;
  self->exit_value = value;

  // Cleanup handlers, newest first; each is unlinked before it runs.
  while (auto *record = static_cast<cleanup_record *>(self->cleanup_chain)) {
    self->cleanup_chain = record->next;
    record->function(record->argument);
  }
  run_tsd_destructors();

  u64 saved;
  block_application_signals(&saved);
  i32 old_state = atomic_cas<i32>(&self->join_state, join_joinable, join_exiting);
  bool unmaps_itself = old_state == join_detached && self->mapping_start;
  if (unmaps_itself) unmap_guard_wait();

  internal_lock_acquire(&self->tid_lock);
  lock_thread_list();
  if (self->list_next == self) {
    // The last thread: the process ends as if main had returned 0.
    unlock_thread_list();
    internal_lock_release(&self->tid_lock);
    atomic_store<i32>(&self->join_state, old_state);
    restore_signal_mask(&saved);
    exit(0);
  }
  // From here on the thread cannot be signalled or rescheduled through its id.
  self->kernel_tid = 0;
  internal_lock_release(&self->tid_lock);

  unmap_guard_raise();
  release_robust_list(self);
  unmap_guard_lower();

  orphan_stream_locks(self);
  if (dlerror_thread_cleanup) dlerror_thread_cleanup();

  if (--libc_globals.extra_thread_count == 0) libc_globals.locks_required = -1;

  self->list_prev->list_next = self->list_next;
  self->list_next->list_prev = self->list_prev;
  self->list_next = self;
  self->list_prev = self;

  // The thread-list lock stays held: the kernel releases it when this thread is really gone, which
  // tells a joiner that the stack is no longer in use.
  if (unmaps_itself) {
    u64 ignored;
    block_all_signals(&ignored);
    if (self->robust_list.futex_offset) raw_syscall(SYS_set_robust_list, 0, sizeof(robust_list_head));
    kest_unmap_self_and_exit(self->mapping_start, self->mapping_length);
  }
  memory_barrier();
  atomic_store<i32>(&self->join_state, join_exited);
  memory_barrier();
  futex_wake(&self->join_state, 1, futex_private);
  for (;;) raw_syscall(SYS_exit, 0);
}
