// The list of open streams (all but the standard ones), newest first, under one internal lock.
#include "runtime/internal_lock.h"
#include "stdio/flush_at_exit.h"
#include "stdio/stream.h"

namespace kest {

// fork takes it too (and the child then frees the stream locks of the threads that did not survive).
constinit internal_lock open_list_word = 0;

namespace {

constinit FILE *open_list_head = nullptr;

// exit flushes the streams through a weak reference; this one makes a static link that has streams
// carry the flush. Nothing reads it (a shared link drops it with the unused sections).
using exit_flush_function = void (*)();
[[gnu::used]] constinit const exit_flush_function flush_at_exit = stdio_exit_flush;

}  // namespace

FILE **open_list_lock() {
  internal_lock_acquire(&open_list_word);
  return &open_list_head;
}

void open_list_unlock() { internal_lock_release(&open_list_word); }

FILE *open_list_add(FILE *f) {
  FILE **head = open_list_lock();
  f->open_prev = nullptr;
  f->open_next = *head;
  if (*head) (*head)->open_prev = f;
  *head = f;
  open_list_unlock();
  return f;
}

void make_streams_lockable() {
  FILE *standard[] = {&stdin_record, &stdout_record, &stderr_record};
  for (FILE *f : standard) atomic_cas<i32>(&f->lock_owner, -1, 0);
  FILE **head = open_list_lock();
  for (FILE *f = *head; f; f = f->open_next) atomic_cas<i32>(&f->lock_owner, -1, 0);
  open_list_unlock();
}

}  // namespace kest

namespace kest {

namespace {

void move_stream_lock(FILE *f, i32 old_tid, i32 new_tid) {
  i32 owner = f->lock_owner;
  if (owner <= 0 || owner == lock_waiters_bit) return;  // needs no locking, free, or orphaned
  // The waiters were threads of the parent.
  f->lock_owner = (owner & ~lock_waiters_bit) == old_tid ? new_tid : 0;
}

}  // namespace

// Runs in the child of fork, the only thread of its process, with the list lock word still held
// for the fork (or, after a single-threaded fork, free and untouched by anybody else).
void stream_locks_after_fork(i32 old_tid, i32 new_tid) {
  move_stream_lock(&stdin_record, old_tid, new_tid);
  move_stream_lock(&stdout_record, old_tid, new_tid);
  move_stream_lock(&stderr_record, old_tid, new_tid);
  for (FILE *f = open_list_head; f; f = f->open_next) move_stream_lock(f, old_tid, new_tid);
}

}  // namespace kest
