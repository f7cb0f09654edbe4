// The hooks of streams on a file descriptor.
//
// Reads and writes are vectored: a large request is one system call that also refills or drains
// the stream buffer. They enter the kernel through the cancellable entry, so stream reads and
// writes are cancellation points; closing is not.
#include <errno.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/uio.h>

#include "runtime/cancellable_syscall.h"
#include "stdio/fd_read.h"
#include "stdio/stream.h"

namespace kest {

namespace {

// A thread cancelled inside the call still holds the stream's lock taken by the operation: release
// it, so that the stream stays usable. A lock taken with flockfile (lock_depth nonzero) follows the
// rules for streams still locked by an ending thread instead.
void release_lock_on_cancel(void *stream) {
  FILE *f = static_cast<FILE *>(stream);
  if (!f->lock_depth) stream_unlock(f);
}

}  // namespace

long fd_call_holding_lock(FILE *f, long number, long a, long b, long c) {
  struct __kest_cleanup record;
  _pthread_cleanup_push(&record, release_lock_on_cancel, f);
  long r = cancellable(number, a, b, c);
  _pthread_cleanup_pop(&record, 0);
  return r;
}

usize fd_read_failed(FILE *f, long r) {
  f->stream_flags |= r == 0 ? stream_eof : stream_error;
  if (r < 0) finish_syscall(r);
  return 0;
}

usize fd_read_hook(FILE *f, unsigned char *dst, usize length) { return fd_read(f, dst, length); }

usize fd_write_hook(FILE *f, const unsigned char *src, usize length) {
  struct iovec iov[2] = {{f->write_base, (usize)(f->write_pos - f->write_base)}, {const_cast<unsigned char *>(src), length}};
  struct iovec *v = iov;
  int count = 2;
  usize remaining = iov[0].iov_len + length;
  for (;;) {
    long r = fd_call_on_stream(f, SYS_writev, f->descriptor, (long)v, count);
    if (r >= 0 && (usize)r == remaining) {
      f->write_end = f->buffer + f->buffer_size;
      f->write_pos = f->write_base = f->buffer;
      return length;
    }
    if (r < 0) {
      finish_syscall(r);
      f->write_pos = f->write_base = f->write_end = nullptr;
      f->stream_flags |= stream_error;
      return count == 2 ? 0 : length - v[0].iov_len;
    }
    remaining -= (usize)r;
    if ((usize)r > v[0].iov_len) {
      r -= (long)v[0].iov_len;
      ++v;
      --count;
    }
    v[0].iov_base = static_cast<char *>(v[0].iov_base) + r;
    v[0].iov_len -= (usize)r;
  }
}

// stdout is line-buffered exactly when descriptor 1 is a terminal at its first write. Until that
// write it is taken to be line-buffered; if it turns out not to be a terminal, output that fits
// the buffer stays there instead of going out because a newline came first.
usize stdout_first_write_hook(FILE *f, const unsigned char *src, usize length) {
  f->write_hook = fd_write_hook;
  if (!(f->stream_flags & stream_user_buffering)) {
    struct winsize ws;
    if (raw_syscall(SYS_ioctl, f->descriptor, TIOCGWINSZ, &ws) != 0) {
      f->line_break = -1;
      if (length && f->write_end && length <= (usize)(f->write_end - f->write_pos)) {
        copy_bytes(f->write_pos, src, length);
        f->write_pos += length;
        return length;
      }
    }
  }
  return fd_write_hook(f, src, length);
}

i64 fd_seek_hook(FILE *f, i64 offset, int whence) {
  return finish_syscall(raw_syscall(SYS_lseek, f->descriptor, offset, whence));
}

// A plain close, not through the cancellable entry: closing a stream is not a cancellation point.
// (When asynchronous I/O exists, its requests on the descriptor must be cancelled first.)
int fd_close_hook(FILE *f) { return (int)finish_syscall(raw_syscall(SYS_close, f->descriptor)); }

}  // namespace kest
