// The per-thread control block and the process-wide runtime record.
//
// Every thread's descriptor ends exactly at its thread pointer (TPIDR_EL0); the static TLS blocks
// lie above the thread pointer after a 16-byte gap. The field order is part of the library's
// internal ABI: the loader, thread creation and assembly helpers rely on the offsets checked below.
#pragma once

#include "arch/aarch64/syscall_arch.h"
#include "support/types.h"

// Declarations of the library's own internal names: referred to directly, not through the GOT.
#pragma GCC visibility push(hidden)

struct __locale_struct;

namespace kest {

// Linux's robust-list head, registered with the kernel by the robust mutexes.
struct robust_list_head {
  void *list;
  long futex_offset;
  void *list_op_pending;
};

enum join_state_value : i32 { join_exited = 0, join_exiting = 1, join_joinable = 2, join_detached = 3 };

struct thread_descriptor {
  thread_descriptor *self_ptr;
  thread_descriptor *list_prev;
  thread_descriptor *list_next;
  uptr auxv_sysinfo;
  i32 kernel_tid;
  i32 errno_value;
  i32 join_state;
  i32 cancel_requested;
  u8 cancel_state;
  u8 cancel_async;
  u8 flags;  // bit 0: tsd_dirty, bit 1: dlerror_pending
  void *mapping_start;
  usize mapping_length;
  void *stack_top;
  usize stack_length;
  usize guard_length;
  void *exit_value;
  void *cleanup_chain;
  void **tsd_slots;
  robust_list_head robust_list;
  i32 h_errno_value;
  i32 helper_timer_id;
  __locale_struct *current_locale;
  i32 tid_lock;
  char *dlerror_buffer;
  void *locked_streams;
  uptr stack_canary;
  void **dtv_pointer;
};

inline constexpr u8 thread_flag_tsd_dirty = 1;
inline constexpr u8 thread_flag_dlerror_pending = 2;

static_assert(sizeof(thread_descriptor) == 200);
static_assert(__builtin_offsetof(thread_descriptor, errno_value) == 36);
static_assert(__builtin_offsetof(thread_descriptor, robust_list) == 120);
static_assert(__builtin_offsetof(thread_descriptor, stack_canary) == sizeof(thread_descriptor) - 16);
static_assert(__builtin_offsetof(thread_descriptor, dtv_pointer) == sizeof(thread_descriptor) - 8);

inline thread_descriptor *current_thread() {
  return static_cast<thread_descriptor *>(arch::thread_pointer()) - 1;
}

// The process-wide locale object: one category map per category.
struct locale_record {
  const void *category[6];
};

struct libc_globals_record {
  u8 thread_pointer_ok;
  u8 ever_threaded;
  u8 secure_mode;
  i8 locks_required;
  i32 extra_thread_count;
  uptr *aux_vector;
  void *tls_module_list;
  usize static_tls_size;
  usize static_tls_align;
  usize tls_module_count;
  usize page_bytes;
  locale_record global_locale;
};

extern libc_globals_record libc_globals;

// Set once (never cleared) when a handler without SA_RESTART is installed; until then timed futex
// waits hide EINTR from their callers.
extern i32 eintr_reporting;

// AT_HWCAP and AT_SYSINFO as the kernel gave them.
extern uptr hwcap_bits;
extern uptr sysinfo_value;

int set_thread_pointer(void *tp);
int init_main_thread_descriptor(thread_descriptor *td);

}  // namespace kest

#pragma GCC visibility pop
