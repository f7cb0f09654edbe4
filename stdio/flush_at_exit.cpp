// The flush at process exit.
#include "stdio/flush_at_exit.h"

#include "stdio/stream.h"

namespace kest {
namespace {

// Pending output goes out; unread buffered input is given back to the descriptor by seeking
// back over it, so that a parent or the next process sharing the descriptor continues from where
// this program stopped reading. The stream lock is never released.
void settle(FILE *f) {
  if (f->lock_owner >= 0) stream_lock(f);
  if (f->write_pos != f->write_base) f->write_hook(f, nullptr, 0);
  if (f->read_pos != f->read_end) f->seek_hook(f, f->read_pos - f->read_end, SEEK_CUR);
}

}  // namespace

void stdio_exit_flush() {
  FILE **head = open_list_lock();
  for (FILE *f = *head; f; f = f->open_next) settle(f);
  settle(&stdin_record);
  settle(&stdout_record);
  settle(&stderr_record);
}

}  // namespace kest
