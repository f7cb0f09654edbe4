// Private declarations of process creation: the fork handlers, the child's fix-ups after the raw
// process-creating call, the hooks other subsystems offer around fork, and the spawn records.
#pragma once

#include "support/types.h"

namespace kest {

// ---- fork ----------------------------------------------------------------------------------------

// Runs the pthread_atfork handlers: phase -1 the prepare handlers (newest first), taking the
// handler lock and returning true when there are handlers at all; then, with what that returned as
// `locked`, phase 0 the parent handlers or phase 1 the child handlers (oldest first), releasing the
// lock. The lock is held across the fork, so no handler is added or walked meanwhile.
bool run_fork_handlers(int phase, bool locked);

// The common work after the raw fork system call; `r` is its raw result. In the child the calling
// thread becomes the process's only thread. Releases the abort lock in both processes.
void after_raw_fork(long r);

// Hooks of other subsystems, present only when they are linked. A negative phase means before the
// fork, 0 after it in the parent, 1 after it in the child.
void aio_fork_hook(int phase) __attribute__((weak, visibility("hidden")));
void tsd_key_fork_hook(int phase) __attribute__((weak, visibility("hidden")));
// The child's streams: locks held by threads that did not survive the fork are given up, and
// locks of the forking thread follow it to its new thread id.
void stream_locks_after_fork(i32 old_tid, i32 new_tid) __attribute__((weak, visibility("hidden")));

// ---- exec ----------------------------------------------------------------------------------------

inline constexpr char default_search_path[] = "/usr/local/bin:/bin:/usr/bin";
inline constexpr char shell_path[] = "/bin/sh";

// ---- posix_spawn ---------------------------------------------------------------------------------

enum spawn_operation : int {
  spawn_close = 1,
  spawn_dup2 = 2,
  spawn_open = 3,
  spawn_chdir = 4,
  spawn_fchdir = 5,
};

// One file action; the newest is the head of the list, so the child runs them from the tail.
struct spawn_file_action {
  spawn_file_action *next;  // older
  spawn_file_action *prev;  // newer
  int operation;
  int target;
  int source;
  int open_flags;
  int mode;
  char path[];
};
static_assert(sizeof(spawn_file_action) == 40);

// posix_spawnattr_t as the library sees it.
struct spawn_attributes {
  int flags;
  int process_group;
  u64 default_signals[16];
  u64 signal_mask[16];
  int sched_priority;
  int sched_policy;
  int (*exec)(const char *, char *const *, char *const *);
  char unused[56];
};
static_assert(sizeof(spawn_attributes) == 336);

}  // namespace kest
