// What memory, cookie and pipe streams share: the record set-up, the pending-output flush of their
// write hooks, the seek within memory, and the random part of temporary names.
#include <errno.h>
#include <stdio.h>

#include "runtime/syscall.h"
#include "stdio/stream.h"

namespace kest {

void init_hooked_stream(FILE *f, u32 flags, unsigned char *buffer, usize buffer_size) {
  *f = {};
  f->stream_flags = flags;
  f->descriptor = -1;
  f->line_break = -1;
  f->buffer = buffer;
  f->buffer_size = buffer_size;
  // While the process has never had a second thread, -1 lets operations skip the lock;
  // make_streams_lockable later turns it into 0 for listed streams.
  f->lock_owner = libc_globals.ever_threaded ? 0 : -1;
}

bool flush_pending_through_hook(FILE *f) {
  usize pending = (usize)(f->write_pos - f->write_base);
  if (!pending) return true;
  const unsigned char *bytes = f->write_base;
  // Emptied before the call because the write hooks call this function first: the nested call then
  // finds nothing pending and returns instead of recursing.
  f->write_pos = f->write_base = f->buffer;
  return f->write_hook(f, bytes, pending) == pending;
}

i64 seek_in_memory(usize *position, usize length, usize limit, i64 offset, int whence) {
  if ((unsigned)whence > 2) {
    current_thread()->errno_value = EINVAL;
    return -1;
  }
  usize base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? *position : length;
  // Compared by subtraction, so the sum below cannot overflow. With base 10 and limit 100, offsets
  // -10 to 90 pass, even beyond length.
  if (offset < -(i64)base || offset > (i64)(limit - base)) {
    current_thread()->errno_value = EINVAL;
    return -1;
  }
  *position = base + (usize)offset;
  return (i64)*position;
}

usize write_only_read(FILE *f, unsigned char *, usize) {
  f->stream_flags |= stream_error;
  return 0;
}

int memory_stream_close(FILE *) { return 0; }

void random_name(char *p) {
  struct {
    i64 seconds, nanoseconds;
  } now = {};
  constexpr long clock_realtime = 0;
  raw_syscall(SYS_clock_gettime, clock_realtime, &now);
  u64 r = (u64)now.seconds + (u64)now.nanoseconds + (u64)(u32)current_thread()->kernel_tid * 65537;
  // Five bits a letter: four pick A to P, the fifth selects lower case, so 17 gives 'b'. No NUL is
  // written, so a suffix survives.
  for (int i = 0; i < 6; ++i, r >>= 5) p[i] = (char)('A' + (r & 15) + ((r & 16) ? 32 : 0));
}

}  // namespace kest
