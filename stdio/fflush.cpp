// fflush: one stream, or every stream with pending output.
#include "stdio/stream.h"
#include "support/export.h"

namespace kest {

// Pending output goes out (EOF if the write fails; the data is dropped); buffered input is given
// back to the file by seeking over it, so the descriptor's offset matches what was consumed.
int fflush_unlocked_stream(FILE *f) {
  if (f->write_pos != f->write_base) {
    f->write_hook(f, nullptr, 0);
    if (!f->write_pos) return EOF;
  }
  if (f->read_pos != f->read_end) f->seek_hook(f, f->read_pos - f->read_end, SEEK_CUR);
  f->write_pos = f->write_base = f->write_end = nullptr;
  f->read_pos = f->read_end = nullptr;
  return 0;
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int fflush(FILE *f) {
  if (f) {
    stream_guard g(f);
    return fflush_unlocked_stream(f);
  }
  int r = fflush(stdout) | fflush(stderr);
  FILE **head = open_list_lock();
  for (FILE *s = *head; s; s = s->open_next) {
    if (s->write_pos == s->write_base) continue;
    stream_guard g(s);
    r |= fflush_unlocked_stream(s);
  }
  open_list_unlock();
  return r;
}

KEST_EXPORT int fflush_unlocked(FILE *f) { return fflush(f); }

KEST_EXPORT void _flushlbf() { fflush(nullptr); }

}
