// The read hook of descriptor streams as an inline function, so that fread can call it directly
// for such streams instead of through the record's hook pointer.
#pragma once

#include <sys/uio.h>

#include "runtime/cancellable_syscall.h"
#include "stdio/stream.h"

namespace kest {

// A cancellable three-argument system call of an operation that holds f's lock: a clean-up
// record releases the lock should the thread be cancelled inside the call.
long fd_call_holding_lock(FILE *f, long number, long a, long b, long c);
// A read that returned 0 (end of file) or an error: sets the indicator (and errno), returns 0.
usize fd_read_failed(FILE *f, long r);

// A stream that needs no locking (lock_owner negative) was not locked by the operation: there is
// nothing to release.
inline long fd_call_on_stream(FILE *f, long number, long a, long b, long c) {
  if (f->lock_owner < 0) return cancellable(number, a, b, c);
  return fd_call_holding_lock(f, number, a, b, c);
}

inline usize fd_read(FILE *f, unsigned char *dst, usize length) {
  // One byte less than asked goes to the destination, so that a buffered stream always gets at
  // least one byte into its buffer: a one-byte request becomes a plain read of a whole buffer.
  // (The record's fields are read again after the call: fewer values live across it.)
  long r;
  if (usize first = length - (f->buffer_size != 0)) {
    struct iovec iov[2] = {{dst, first}, {f->buffer, f->buffer_size}};
    r = fd_call_on_stream(f, SYS_readv, f->descriptor, (long)iov, 2);
  } else {
    r = fd_call_on_stream(f, SYS_read, f->descriptor, (long)f->buffer, (long)f->buffer_size);
  }
  if (r <= 0) [[unlikely]]
    return fd_read_failed(f, r);
  usize size = f->buffer_size, first = length - (size != 0);
  if ((usize)r <= first) return (usize)r;
  unsigned char *buffer = f->buffer;
  f->read_end = buffer + ((usize)r - first);
  if (size) dst[length - 1] = *buffer++;
  f->read_pos = buffer;
  return length;
}

}  // namespace kest
