// Private declarations of the thread subsystem: the records behind the public pthread objects, the
// thread list and its lock, the creation lock and default attributes, thread-specific data, the
// unmap guard, signal-mask helpers and the cancellation state the blocking primitives use.
#pragma once

#include <pthread.h>
#include <semaphore.h>

#include "process/signal_kernel.h"
#include "runtime/internal_lock.h"
#include "runtime/thread_descriptor.h"
#include "support/types.h"
#include "thread/thread_list.h"

// Declarations of the library's own internal names: referred to directly, not through the GOT.
#pragma GCC visibility push(hidden)

namespace kest {

// ---- Thread attributes ---------------------------------------------------------------------------

// pthread_attr_t. stack_address is the highest address of a caller-supplied stack (0: the library
// maps the stack).
struct attr_record {
  usize stack_size;
  usize guard_size;
  uptr stack_address;
  i32 detached;
  i32 explicit_sched;
  i32 sched_policy;
  i32 sched_priority;
  u64 reserved[2];
};
static_assert(sizeof(attr_record) == sizeof(pthread_attr_t));

inline attr_record *as_record(pthread_attr_t *a) { return reinterpret_cast<attr_record *>(a); }
inline const attr_record *as_record(const pthread_attr_t *a) { return reinterpret_cast<const attr_record *>(a); }

// Default stack and guard sizes of new threads; they only ever grow.
extern u32 default_stack_size;
extern u32 default_guard_size;

// Held shared while a thread is created, exclusively while TLS sizes or defaults change.
extern pthread_rwlock_t thread_creation_lock;

// The private marker C11 thread creation passes for the attributes: default attributes, and the
// start routine returns an int.
inline const pthread_attr_t *const c11_thread_marker = reinterpret_cast<const pthread_attr_t *>(-1L);

// The thread list and its lock: thread/thread_list.h.

// The signal-mask helpers (block_application_signals, block_all_signals, restore_signal_mask) are
// in process/signal_kernel.h.

// ---- Unmap guard ---------------------------------------------------------------------------------

// Raised while a thread touches memory that another thread might unmap under it (robust-list
// entries at exit, process-shared objects); munmap and fixed mappings wait until it is 0.
void unmap_guard_raise();
void unmap_guard_lower();
void unmap_guard_wait();
void unmap_guard_reset();

// ---- Thread-specific data ------------------------------------------------------------------------

inline constexpr int tsd_key_count = 128;
inline constexpr usize tsd_area_size = tsd_key_count * sizeof(void *);
extern void *main_thread_tsd[tsd_key_count];
// Runs the destructors of the calling thread's non-null values, in up to four rounds.
void run_tsd_destructors();
// fork: a negative phase takes the key lock shared; 0 (parent) releases it; 1 (child) resets it.
void tsd_key_fork_hook(int phase);

// ---- Cancellation state --------------------------------------------------------------------------

inline constexpr u8 cancel_enabled = 0, cancel_disabled = 1, cancel_masked = 2;

// Sets the calling thread's cancellation state and returns the old one.
inline u8 exchange_cancel_state(u8 state) {
  thread_descriptor *self = current_thread();
  u8 old = self->cancel_state;
  self->cancel_state = state;
  return old;
}

// A cleanup record, as pthread_cleanup_push lays it out in the caller's frame.
struct cleanup_record {
  void (*function)(void *);
  void *argument;
  cleanup_record *next;
};
static_assert(sizeof(cleanup_record) == sizeof(struct __kest_cleanup));

inline void push_cleanup(cleanup_record *r, void (*function)(void *), void *argument) {
  thread_descriptor *self = current_thread();
  r->function = function;
  r->argument = argument;
  r->next = static_cast<cleanup_record *>(self->cleanup_chain);
  self->cleanup_chain = r;
}

inline void pop_cleanup(cleanup_record *r, bool run) {
  current_thread()->cleanup_chain = r->next;
  if (run) r->function(r->argument);
}

// ---- Mutexes -------------------------------------------------------------------------------------

// pthread_mutex_t. The byte positions are shared with the kernel's robust-futex protocol: the
// kernel finds lock_word at robust_next + robust_futex_offset.
struct mutex_record {
  volatile i32 attr_word;
  volatile i32 lock_word;
  volatile i32 sleeper_count;  // PI mutexes: -1 marks the mutex not recoverable
  i32 unused[2];
  volatile i32 recursion_depth;  // PI mutexes: -1 while finishing an acquisition the kernel made
  void *volatile robust_prev;    // address of the previous link word (or of the owner's list head)
  void *volatile robust_next;    // the link word: next mutex's robust_next, or the owner's list head
};
static_assert(sizeof(mutex_record) == sizeof(pthread_mutex_t));
static_assert(__builtin_offsetof(mutex_record, lock_word) == 4);
static_assert(__builtin_offsetof(mutex_record, recursion_depth) == 20);
static_assert(__builtin_offsetof(mutex_record, robust_next) == 32);

inline constexpr long robust_futex_offset = -28;
static_assert((long)__builtin_offsetof(mutex_record, lock_word) - (long)__builtin_offsetof(mutex_record, robust_next) ==
              robust_futex_offset);

// Bits of attr_word (and of pthread_mutexattr_t).
inline constexpr i32 mutex_kind_mask = 3;
inline constexpr i32 mutex_robust = 4;
inline constexpr i32 mutex_prio_inherit = 8;
inline constexpr i32 mutex_pshared = 128;
inline constexpr i32 mutex_owner_tracking_mask = 15;  // any of kind, robust, PI

// The owner-tracking lock word: owner tid in bits 0-29.
inline constexpr i32 lock_owner_mask = 0x3fffffff;
inline constexpr i32 lock_owner_died = 0x40000000;
inline constexpr i32 lock_waiters = int_min;  // bit 31
inline constexpr i32 lock_not_recoverable = 0x7fffffff;
// The plain normal mutex's lock word while held.
inline constexpr i32 plain_locked = 16;

inline mutex_record *as_record(pthread_mutex_t *m) { return reinterpret_cast<mutex_record *>(m); }
// The robust-list entry of a mutex is the address of its robust_next field.
inline void *link_of(mutex_record *m) { return (void *)&m->robust_next; }
inline mutex_record *mutex_of_link(void *link) {
  return reinterpret_cast<mutex_record *>(static_cast<u8 *>(link) - __builtin_offsetof(mutex_record, robust_next));
}

// Kernel support probes, -1 until probed, then 0 or the positive error of the probe.
extern volatile i32 robust_list_support;
extern volatile i32 pi_futex_support;

// Timed lock on an absolute deadline of `clock` (CLOCK_REALTIME or CLOCK_MONOTONIC), null for none.
int mutex_timedlock(pthread_mutex_t *m, int clock, const struct timespec *deadline);

// ---- Condition variables -------------------------------------------------------------------------

struct cond_waiter;

struct cond_record {
  volatile u64 shared_marker;  // all ones: process-shared
  union {
    cond_waiter *volatile newest_waiter;  // private
    struct {
      volatile i32 sequence;  // futex word, bumped by every signal and broadcast
      volatile i32 sleeper_count;  // bit 31: destroy is waiting
    } shared;
  };
  i32 clock_id;
  i32 unused1[3];
  volatile i32 list_lock;  // private: three-state lock guarding the waiter list
  i32 unused2;
  cond_waiter *volatile oldest_waiter;  // private
};
static_assert(sizeof(cond_record) == sizeof(pthread_cond_t));
static_assert(__builtin_offsetof(cond_record, clock_id) == 16);
static_assert(__builtin_offsetof(cond_record, list_lock) == 32);
static_assert(__builtin_offsetof(cond_record, oldest_waiter) == 40);

inline cond_record *as_record(pthread_cond_t *c) { return reinterpret_cast<cond_record *>(c); }

// ---- Read-write locks ----------------------------------------------------------------------------

struct rwlock_record {
  volatile i32 lock_word;  // readers in bits 0-30, or 0x7fffffff write-locked; bit 31 sleepers
  volatile i32 sleeper_count;
  i32 shared_flag;  // 128 when process-shared
  i32 unused[11];
};
static_assert(sizeof(rwlock_record) == sizeof(pthread_rwlock_t));

inline rwlock_record *as_record(pthread_rwlock_t *l) { return reinterpret_cast<rwlock_record *>(l); }

int rwlock_timedrdlock(pthread_rwlock_t *l, int clock, const struct timespec *deadline);
int rwlock_timedwrlock(pthread_rwlock_t *l, int clock, const struct timespec *deadline);

// ---- Barriers ------------------------------------------------------------------------------------

struct barrier_instance;

struct barrier_record {
  volatile i32 barrier_lock;
  volatile i32 lock_sleepers;
  i32 limit;  // count - 1, bit 31 when process-shared
  volatile i32 arrivals;
  volatile i32 arrival_sleepers;
  i32 unused;
  barrier_instance *volatile current_instance;  // private
};
static_assert(sizeof(barrier_record) == sizeof(pthread_barrier_t));
static_assert(__builtin_offsetof(barrier_record, current_instance) == 24);

inline barrier_record *as_record(pthread_barrier_t *b) { return reinterpret_cast<barrier_record *>(b); }

// ---- Semaphores ----------------------------------------------------------------------------------

struct sem_record {
  volatile i32 value;  // bits 0-30; bit 31 sleepers may exist
  volatile i32 sleeper_count;
  i32 private_flag;  // 128 process-private, 0 process-shared
  i32 unused[5];
};
static_assert(sizeof(sem_record) == sizeof(sem_t));

inline sem_record *as_record(sem_t *s) { return reinterpret_cast<sem_record *>(s); }

int sem_timedwait_on(sem_t *s, int clock, const struct timespec *deadline);

// "/dev/shm/" and the object name: leading slashes dropped, then a non-empty name without further
// slashes, not "." or "..", of at most 255 bytes. Returns 0, EINVAL or ENAMETOOLONG.
int shm_path_of(const char *name, char path[265]);

// ---- Three-state lock ----------------------------------------------------------------------------

// 0 free, 1 held, 2 held with possible sleepers (private futex).
void three_state_lock(volatile i32 *word);
void three_state_unlock(volatile i32 *word);

// ---- Other subsystems' parts of thread creation and exit -----------------------------------------

// Present only when the program links the run-time loading interface.
// Disposes of the exiting thread's dynamic-linker error buffer.
void dlerror_thread_cleanup() __attribute__((weak));

// The default stack size of new threads: default_stack_size, or the largest PT_GNU_STACK size of
// the modules loaded at start if that is larger. Read under thread_creation_lock.
u32 current_default_stack_size();

// ---- Process-wide synchronous calls -------------------------------------------------------------

// Runs func(ctx) in every thread of the process, one thread at a time and the caller last, and
// returns when all have finished. Not from a signal handler that interrupted a synchronous call.
void synchronous_all_threads_call(void (*func)(void *), void *ctx);

// ---- Clocks --------------------------------------------------------------------------------------

inline constexpr int clock_realtime = 0, clock_monotonic = 1;

}  // namespace kest

#pragma GCC visibility pop
