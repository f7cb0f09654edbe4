// fclose.
#include <stdlib.h>

#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

extern "C" KEST_EXPORT int fclose(FILE *f) {
  int r;
  {
    stream_guard g(f);
    r = fflush_unlocked_stream(f);
    r |= f->close_hook(f);
  }
  // The standard streams and caller-provided records stay; only their descriptor is closed.
  if (f->stream_flags & stream_permanent) return r;
  unlist_locked_stream(f);
  FILE **head = open_list_lock();
  if (f->open_prev) f->open_prev->open_next = f->open_next;
  else if (*head == f) *head = f->open_next;
  if (f->open_next) f->open_next->open_prev = f->open_prev;
  open_list_unlock();
  free(f->line_buffer);
  free(f);
  return r;
}
