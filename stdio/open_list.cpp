// The list of open streams (all but the standard ones), newest first, under one internal lock.
#include "runtime/internal_lock.h"
#include "stdio/stream.h"

namespace kest {
namespace {

constinit FILE *open_list_head = nullptr;
constinit internal_lock open_list_word = 0;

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
