// fork, _Fork and pthread_atfork.
//
// fork in a process with several threads takes, before the system call, every internal lock that
// another thread may hold, in one fixed order: the atfork lock (with the prepare handlers), then
// with application signals blocked the loader's locks, the key lock, the asynchronous-I/O map
// lock, the thread-creation lock, the subsystem lock table, the allocator lock, the thread-list
// lock and (in _Fork) the abort lock. The parent releases them afterwards; the child, whose only
// thread is the caller, resets them, so nothing it inherits is held by a thread that no longer
// exists.
#include <errno.h>
#include <pthread.h>
#include <unistd.h>

#include "loader/startup.h"
#include "malloc/allocator.h"
#include "malloc/internal_alloc.h"
#include "process/process.h"
#include "process/signal_kernel.h"
#include "runtime/abort.h"
#include "runtime/syscall.h"
#include "support/atomic.h"
#include "support/export.h"
#include "thread/thread.h"

namespace kest {

// The subsystems' own locks, each defined where it is used; one that is not linked into the
// program is null and skipped.
#define KEST_FORK_LOCK(name) extern internal_lock name __attribute__((weak, visibility("hidden")))
KEST_FORK_LOCK(quick_exit_lock);
KEST_FORK_LOCK(exit_handler_lock);
KEST_FORK_LOCK(message_domain_lock);
KEST_FORK_LOCK(locale_state_lock);
KEST_FORK_LOCK(random_lock);
KEST_FORK_LOCK(named_semaphore_lock);
KEST_FORK_LOCK(open_list_word);
KEST_FORK_LOCK(syslog_lock);
KEST_FORK_LOCK(time_zone_lock);
KEST_FORK_LOCK(environment_lock);
#undef KEST_FORK_LOCK

namespace {

// Taken in this order.
internal_lock *const fork_lock_table[] = {
    &quick_exit_lock, &exit_handler_lock, &message_domain_lock, &locale_state_lock,    &random_lock,
    &named_semaphore_lock, &open_list_word, &syslog_lock,       &time_zone_lock, &environment_lock,
};

struct fork_handler_record {
  void (*prepare)();
  void (*parent)();
  void (*child)();
  fork_handler_record *newer;
  fork_handler_record *older;
};

constinit internal_lock atfork_lock = 0;
constinit fork_handler_record *atfork_handlers = nullptr;  // the newest
// Where the prepare walk ended (the oldest record); read by the later phase of the same fork.
constinit fork_handler_record *handler_walk_end = nullptr;

constexpr long sigchld = 17;

}  // namespace

bool run_fork_handlers(int phase, bool locked) {
  if (phase < 0) {
    if (!atomic_load(&atfork_handlers)) return false;
    internal_lock_acquire(&atfork_lock);
    fork_handler_record *last = nullptr;
    for (fork_handler_record *r = atfork_handlers; r; r = r->older) {
      if (r->prepare) r->prepare();
      last = r;
    }
    handler_walk_end = last;
    return true;
  }
  if (!locked) return false;
  for (fork_handler_record *r = handler_walk_end; r; r = r->newer) {
    void (*f)() = phase == 0 ? r->parent : r->child;
    if (f) f();
  }
  if (phase == 0) internal_lock_release(&atfork_lock);
  else atfork_lock = 0;
  return false;
}

void after_raw_fork(long r) {
  bool had_threads = libc_globals.locks_required != 0;
  if (r == 0) {
    thread_descriptor *self = current_thread();
    // The kernel clears and wakes the thread-list word when this thread ends, as for every thread.
    self->kernel_tid = (i32)raw_syscall(SYS_set_tid_address, &thread_list_lock);
    // The kernel keeps no robust list for the child: the next robust lock registers it again.
    self->robust_list.futex_offset = 0;
    self->robust_list.list_op_pending = nullptr;
    self->list_next = self->list_prev = self;
    thread_list_lock = 0;
    libc_globals.extra_thread_count = 0;
    if (libc_globals.locks_required) libc_globals.locks_required = -1;
    // Other threads of the parent may have been waiting for it: the child's word starts afresh.
    abort_lock = 0;
    if (had_threads && aio_fork_hook) aio_fork_hook(1);
  } else {
    internal_lock_release(&abort_lock);
  }
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT pid_t _Fork(void) noexcept {
  u64 saved;
  block_all_signals(&saved);
  internal_lock_acquire(&abort_lock);
  long r = raw_syscall(SYS_clone, sigchld, 0, 0, 0, 0);
  after_raw_fork(r);
  restore_signal_mask(&saved);
  return (pid_t)finish_syscall(r);
}

KEST_EXPORT pid_t fork(void) {
  const bool handlers = run_fork_handlers(-1, false);
  u64 saved;
  block_application_signals(&saved);
  const bool threaded = atomic_load(&libc_globals.locks_required) > 0;
  if (threaded) {
    loader_fork_hook(-1);
    if (tsd_key_fork_hook) tsd_key_fork_hook(-1);
    if (aio_fork_hook) aio_fork_hook(-1);
    pthread_rwlock_wrlock(&thread_creation_lock);
    for (internal_lock *l : fork_lock_table)
      if (l) internal_lock_acquire(l);
    allocator_fork_hook(-1);
    lock_thread_list();
  }
  thread_descriptor *self = current_thread();
  thread_descriptor *next = self->list_next;
  const i32 old_tid = self->kernel_tid;
  pid_t r = _Fork();
  const int error = self->errno_value;
  const bool child = r == 0;
  if (child) {
    // The other threads' descriptors stay in memory but are unreachable; a tid of -1 marks them as
    // threads that did not survive the fork.
    if (threaded) {
      for (thread_descriptor *t = next; t != self; t = t->list_next) t->kernel_tid = -1;
      unmap_guard_reset();
    }
    if (stream_locks_after_fork) stream_locks_after_fork(old_tid, self->kernel_tid);
  }
  if (threaded) {
    unlock_thread_list();
    allocator_fork_hook(child ? 1 : 0);
    for (internal_lock *l : fork_lock_table) {
      if (!l) continue;
      if (child) *l = 0;
      else internal_lock_release(l);
    }
    pthread_rwlock_unlock(&thread_creation_lock);
    if (!child && aio_fork_hook) aio_fork_hook(0);
    if (tsd_key_fork_hook) tsd_key_fork_hook(child ? 1 : 0);
    loader_fork_hook(child ? 1 : 0);
  }
  restore_signal_mask(&saved);
  run_fork_handlers(child ? 1 : 0, handlers);
  if (r < 0) self->errno_value = error;
  return r;
}

KEST_EXPORT int pthread_atfork(void (*prepare)(void), void (*parent)(void), void (*child)(void)) noexcept {
  auto *r = static_cast<fork_handler_record *>(internal_malloc(sizeof(fork_handler_record)));
  if (!r) return ENOMEM;
  lock_guard g(atfork_lock);
  r->prepare = prepare;
  r->parent = parent;
  r->child = child;
  r->newer = nullptr;
  r->older = atfork_handlers;
  if (atfork_handlers) atfork_handlers->newer = r;
  atomic_store(&atfork_handlers, r);
  return 0;
}

}
