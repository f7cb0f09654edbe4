// Positioning: fseek, fseeko, fsetpos, ftell, ftello, fgetpos, rewind.
#include <errno.h>

#include "stdio/stream.h"
#include "support/export.h"

namespace kest {

// Pushed-back bytes are discarded.
int seek_unlocked(FILE *f, i64 offset, int whence) {
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) {
    current_thread()->errno_value = EINVAL;
    return -1;
  }
  // The kernel's offset is past the buffered input.
  if (whence == SEEK_CUR && f->read_pos) offset -= f->read_end - f->read_pos;
  if (f->write_pos != f->write_base) {
    f->write_hook(f, nullptr, 0);
    if (!f->write_pos) return -1;
  }
  f->write_pos = f->write_base = f->write_end = nullptr;
  if (f->seek_hook(f, offset, whence) < 0) return -1;
  f->read_pos = f->read_end = nullptr;
  f->stream_flags &= ~stream_eof;
  return 0;
}

// In append mode pending output will land at the end, whatever the descriptor's offset is now.
i64 tell_unlocked(FILE *f) {
  int whence = (f->stream_flags & stream_append) && f->write_pos != f->write_base ? SEEK_END : SEEK_CUR;
  i64 pos = f->seek_hook(f, 0, whence);
  if (pos < 0) return pos;
  if (f->read_end) pos += f->read_pos - f->read_end;
  else if (f->write_base) pos += f->write_pos - f->write_base;
  return pos;
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int fseeko(FILE *f, off_t offset, int whence) {
  stream_guard g(f);
  return seek_unlocked(f, offset, whence);
}

KEST_EXPORT int fseek(FILE *f, long offset, int whence) { return fseeko(f, offset, whence); }

KEST_EXPORT int fsetpos(FILE *f, const fpos_t *pos) { return fseeko(f, pos->__offset, SEEK_SET); }

KEST_EXPORT off_t ftello(FILE *f) {
  stream_guard g(f);
  return tell_unlocked(f);
}

KEST_EXPORT long ftell(FILE *f) { return ftello(f); }

KEST_EXPORT int fgetpos(FILE *__restrict f, fpos_t *__restrict pos) {
  off_t p = ftello(f);
  if (p < 0) return -1;
  pos->__offset = p;
  return 0;
}

KEST_EXPORT void rewind(FILE *f) {
  stream_guard g(f);
  seek_unlocked(f, 0, SEEK_SET);
  f->stream_flags &= ~stream_error;
}

}
