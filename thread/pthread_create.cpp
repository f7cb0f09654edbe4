// pthread_create and the first code every new thread runs.
//
// A thread the library maps gets one anonymous mapping, from low to high addresses: the guard (no
// access), the stack growing down, the TLS area (its thread_descriptor ends at the thread pointer)
// and the thread-specific-data slots. The stack top is the start of the TLS area.
#include <errno.h>

#include "loader/loader.h"
#include "loader/tls.h"
#include "process/signal_kernel.h"
#include "runtime/futex.h"
#include "runtime/syscall.h"
#include "stdio/stream.h"
#include "support/atomic.h"
#include "support/export.h"
#include "thread/thread.h"

extern "C" {
long kest_raw_clone(int (*entry)(void *), void *stack, unsigned long flags, void *argument, volatile kest::i32 *parent_tid,
                   void *tls, volatile kest::i32 *child_tid);
}

namespace kest {

constinit u32 default_stack_size = 131072;
constinit u32 default_guard_size = 8192;
constinit pthread_rwlock_t thread_creation_lock = PTHREAD_RWLOCK_INITIALIZER;

u32 current_default_stack_size() {
  return module_stack_size > default_stack_size ? module_stack_size : default_stack_size;
}

namespace {

// Built at the top of the new thread's stack; the new thread reads it only until it has installed
// its signal mask.
struct thread_start_block {
  void *(*routine)(void *);
  void *argument;
  // 0: go; 1: explicit scheduling pending; 2: the new thread waits for the verdict; 3: refused.
  volatile i32 control;
  i32 unused;
  u64 signal_mask;
};
static_assert(sizeof(thread_start_block) == 32);

// CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD | CLONE_SYSVSEM | CLONE_SETTLS |
// CLONE_PARENT_SETTID | CLONE_CHILD_CLEARTID | CLONE_DETACHED
constexpr unsigned long thread_clone_flags = 0x7d0f00;
constexpr int cancel_signal = 33, synccall_signal = 34;
constexpr long membarrier_register_private_expedited = 16;
constexpr long prot_none = 0, prot_read_write = 3, map_private_anonymous = 0x22;

int thread_entry(void *arg) {
  auto *block = static_cast<thread_start_block *>(arg);
  if (atomic_load(&block->control)) {
    // The creator is setting our scheduling policy: wait for its verdict.
    if (atomic_cas<i32>(&block->control, 1, 2) == 1)
      while (atomic_load(&block->control) == 2) futex_wait_once(&block->control, 2, futex_private);
    if (atomic_load(&block->control)) {
      // Refused: end at once. The kernel clears the word when we are gone, which the creator
      // waits for before it releases our memory.
      raw_syscall(SYS_set_tid_address, &block->control);
      for (;;) raw_syscall(SYS_exit, 0);
    }
  }
  void *(*routine)(void *) = block->routine;
  void *argument = block->argument;
  raw_syscall(SYS_rt_sigprocmask, sig_setmask, &block->signal_mask, nullptr, kernel_sigset_bytes);
  pthread_exit(routine(argument));
}

int c11_thread_entry(void *arg) {
  auto *block = static_cast<thread_start_block *>(arg);
  auto routine = reinterpret_cast<int (*)(void *)>(reinterpret_cast<void (*)()>(block->routine));
  void *argument = block->argument;
  raw_syscall(SYS_rt_sigprocmask, sig_setmask, &block->signal_mask, nullptr, kernel_sigset_bytes);
  pthread_exit((void *)(long)routine(argument));
}

// Done once, when the process creates its first extra thread.
void prepare_first_thread(thread_descriptor *self) {
  make_streams_lockable();
  u64 reserved = signal_bit(cancel_signal) | signal_bit(synccall_signal);
  raw_syscall(SYS_rt_sigprocmask, sig_unblock, &reserved, nullptr, kernel_sigset_bytes);
  if (!self->tsd_slots) self->tsd_slots = main_thread_tsd;
  raw_syscall(SYS_membarrier, membarrier_register_private_expedited, 0, 0);
  libc_globals.ever_threaded = 1;
}

}  // namespace

}  // namespace kest

using namespace kest;

extern "C" KEST_EXPORT int pthread_create(pthread_t *__restrict result, const pthread_attr_t *__restrict attrp,
                                          void *(*routine)(void *), void *__restrict argument) {
  if (!libc_globals.thread_pointer_ok) return ENOSYS;
  thread_descriptor *self = current_thread();
  if (!libc_globals.ever_threaded) prepare_first_thread(self);

  pthread_rwlock_rdlock(&thread_creation_lock);
  bool c11 = attrp == c11_thread_marker;
  attr_record attr;
  if (!attrp || c11) {
    __builtin_memset(&attr, 0, sizeof attr);
    attr.stack_size = current_default_stack_size();
    attr.guard_size = default_guard_size;
  } else {
    attr = *as_record(attrp);
  }

  // Memory: stack, TLS area, TSD slots.
  usize page = libc_globals.page_bytes;
  usize tls_size = libc_globals.static_tls_size;
  usize need = tls_size + tsd_area_size;
  u8 *map = nullptr;
  usize map_length = 0, guard = 0;
  u8 *tsd;
  uptr stack_top, stack_low;
  if (attr.stack_address) {
    uptr top = align_down(attr.stack_address, 16);
    stack_low = attr.stack_address - attr.stack_size;
    if (need < 2048 && need < attr.stack_size / 8) {
      // Small enough to take from the top of the caller's stack.
      tsd = (u8 *)top - tsd_area_size;
      __builtin_memset(tsd - tls_size, 0, need);
      stack_top = (uptr)(tsd - tls_size);
    } else {
      map_length = align_up(need, page);
      long r = raw_syscall(SYS_mmap, 0, map_length, prot_read_write, map_private_anonymous, -1, 0);
      if (is_error_result(r)) {
        pthread_rwlock_unlock(&thread_creation_lock);
        return EAGAIN;
      }
      map = (u8 *)r;
      tsd = map + map_length - tsd_area_size;
      stack_top = top;
    }
  } else {
    guard = align_up(attr.guard_size, page);
    map_length = guard + align_up(attr.stack_size + need, page);
    long r = raw_syscall(SYS_mmap, 0, map_length, guard ? prot_none : prot_read_write, map_private_anonymous, -1, 0);
    if (is_error_result(r)) {
      pthread_rwlock_unlock(&thread_creation_lock);
      return EAGAIN;
    }
    map = (u8 *)r;
    if (guard) {
      long p = raw_syscall(SYS_mprotect, map + guard, map_length - guard, prot_read_write);
      if (is_error_result(p) && p != -ENOSYS) {
        raw_syscall(SYS_munmap, map, map_length);
        pthread_rwlock_unlock(&thread_creation_lock);
        return EAGAIN;
      }
    }
    tsd = map + map_length - tsd_area_size;
    stack_top = (uptr)(tsd - tls_size);
    stack_low = (uptr)(map + guard);
  }

  thread_descriptor *td = copy_tls_images(tsd - tls_size);
  td->self_ptr = td;
  td->list_prev = td;
  td->list_next = td;
  td->mapping_start = map;
  td->mapping_length = map_length;
  td->stack_top = (void *)stack_top;
  td->stack_length = stack_top - stack_low;
  td->guard_length = guard;
  td->tsd_slots = reinterpret_cast<void **>(tsd);
  td->current_locale = reinterpret_cast<__locale_struct *>(&libc_globals.global_locale);
  td->join_state = attr.detached ? join_detached : join_joinable;
  td->robust_list.list = &td->robust_list;
  td->auxv_sysinfo = self->auxv_sysinfo;
  td->stack_canary = self->stack_canary;

  auto *block = reinterpret_cast<thread_start_block *>(align_down(stack_top, 8) - sizeof(thread_start_block));
  block->routine = routine;
  block->argument = argument;
  block->control = (!c11 && attr.explicit_sched) ? 1 : 0;

  u64 saved;
  block_application_signals(&saved);
  // The new thread starts with the creator's mask, except that cancellation can always reach it.
  block->signal_mask = saved & ~signal_bit(cancel_signal);

  lock_thread_list();
  if (libc_globals.extra_thread_count++ == 0) libc_globals.locks_required = 1;

  long tid = kest_raw_clone(c11 ? c11_thread_entry : thread_entry, block, thread_clone_flags, block, &td->kernel_tid,
                            td + 1, &thread_list_lock);
  int error = 0;
  if (tid < 0) {
    error = EAGAIN;
  } else if (block->control) {
    sched_param param = {attr.sched_priority};
    long s = raw_syscall(SYS_sched_setscheduler, tid, attr.sched_policy, &param);
    error = is_error_result(s) ? (int)-s : 0;
    if (atomic_exchange<i32>(&block->control, error ? 3 : 0) == 2) futex_wake(&block->control, 1, futex_private);
    // A refused thread ends at once; the kernel clears the word when it is gone.
    if (error) futex_wait_spin(&block->control, nullptr, 3, 0);
  }

  if (!error) {
    td->list_next = self->list_next;
    td->list_prev = self;
    self->list_next->list_prev = td;
    self->list_next = td;
  } else if (--libc_globals.extra_thread_count == 0) {
    libc_globals.locks_required = 0;
  }
  unlock_thread_list();
  restore_signal_mask(&saved);
  pthread_rwlock_unlock(&thread_creation_lock);
  if (error) {
    if (map) raw_syscall(SYS_munmap, map, map_length);
    return error;
  }
  *result = (pthread_t)td;
  return 0;
}
