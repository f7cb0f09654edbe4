// open_stream_on_buffer: a read-only stream on a record and buffer the caller provides.
#include <fcntl.h>

#include "runtime/syscall.h"
#include "stdio/stream.h"

namespace kest {

FILE *open_stream_on_buffer(const char *path, FILE *f, unsigned char *buf, usize length) {
  *f = {};
  long fd = raw_syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_CLOEXEC | O_LARGEFILE);
  if (fd < 0) {
    finish_syscall(fd);
    return nullptr;
  }
  raw_syscall(SYS_fcntl, fd, F_SETFD, FD_CLOEXEC);
  f->stream_flags = stream_no_write | stream_permanent;
  f->descriptor = (int)fd;
  // Leaves unget_reserve bytes in front for pushed-back input; length must not be smaller, or the
  // unsigned subtraction below wraps.
  f->buffer = buf + unget_reserve;
  f->buffer_size = length - unget_reserve;
  f->read_hook = fd_read_hook;
  f->seek_hook = fd_seek_hook;
  f->close_hook = fd_close_hook;
  // Stays at -1 when threads start: the record is not put on the open list here, which is where
  // make_streams_lockable looks.
  f->lock_owner = -1;
  f->line_break = -1;
  return f;
}

}  // namespace kest
